// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

enum TConfigKind : uint8_t { ckInteger = 0, ckBoolean = 1, ckString = 2 };

// What a setting of type T holds by default, and its kind in the store.
template <typename T> struct TSettingKind;
template <> struct TSettingKind<int32_t> {
  using Default = int32_t;
  static constexpr TConfigKind Kind = ckInteger;
};
template <> struct TSettingKind<bool> {
  using Default = bool;
  static constexpr TConfigKind Kind = ckBoolean;
};
template <> struct TSettingKind<QString> {
  using Default = const char16_t *;
  static constexpr TConfigKind Kind = ckString;
};

// One setting: its id (its place in the table), its value name in the
// store and its default. The type makes TConfig's accessors of another
// kind fail to compile.
template <typename T> struct TSetting {
  uint8_t Id;
  const char *Name;
  typename TSettingKind<T>::Default Default;
};

// A setting without its type: a row of a program's table.
struct TSettingInfo {
  uint8_t Id;
  const char *Name;
  TConfigKind Kind;
  int32_t IntDefault; // integers and booleans
  const char16_t *StrDefault;
};

template <typename T> constexpr TSettingInfo Describe(const TSetting<T> &key) {
  if constexpr (TSettingKind<T>::Kind == ckString)
    return {key.Id, key.Name, ckString, 0, key.Default};
  else
    return {key.Id, key.Name, TSettingKind<T>::Kind, static_cast<int32_t>(key.Default), u""};
}

// Whether every row sits at the place its id says.
template <typename Table> constexpr bool IdsInOrder(const Table &table) {
  for (size_t i = 0; i < std::size(table); ++i) {
    if (table[i].Id != i)
      return false;
  }
  return true;
}
