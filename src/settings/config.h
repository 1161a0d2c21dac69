// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "regkey.h"
#include "settingkey.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// One descriptor: the kind letter, "/", the value name, "/", the default.
struct TDefConfigValue {
  uint8_t Id;
  QByteArray Definition;
};

struct TConfigValue {
  uint8_t Id = 0;
  QByteArray Name;
  TConfigKind Kind = ckString;
  bool BoolValue = false;
  bool BoolDefault = false;
  int32_t IntValue = 0;
  int32_t IntDefault = 0;
  QString StrValue;
  QString StrDefault;
};

// What differs between the two programs' stores.
struct TConfigProfile {
  QList<TDefConfigValue> Table;
  int MaxTextLen;      // characters kept of any text
  int ReadBufferBytes; // largest string value that can be read
  bool CheckKinds;     // access by id asserts the entry's kind
};

// The typed settings table of one program, held in memory and mirrored,
// one value per setting, in the program's registry key. Setters touch
// memory only; LoadAll and SaveAll move the whole table.
class TConfig {
public:
  // `configRoot` is where the key files live; empty for the user's
  // configuration folder.
  explicit TConfig(TConfigProfile profile, QString configRoot = {});
  ~TConfig();
  TConfig(const TConfig &) = delete;
  TConfig &operator=(const TConfig &) = delete;

  void OpenKey(const QString &keyPath);
  // Opens the key for reading only: nothing the store does reaches the file.
  void OpenKeyReadOnly(const QString &keyPath);
  void LoadAll();
  // Returns false when the key could not be written; the values stay in memory.
  bool SaveAll();
  // Why the last save failed, in the system's words; empty after a success.
  QString LastSaveError() const;
  void LoadValue(uint8_t id);
  bool SaveValue(uint8_t id);
  void ResetAll();
  void ResetValue(uint8_t id);

  // Typed access: a key of another kind does not compile.
  int32_t GetInt(TSetting<int32_t> key) const { return GetInt(key.Id); }
  bool GetBool(TSetting<bool> key) const { return GetBool(key.Id); }
  QString GetStr(TSetting<QString> key) const { return GetStr(key.Id); }
  void SetInt(TSetting<int32_t> key, int32_t value) { SetInt(key.Id, value); }
  void SetBool(TSetting<bool> key, bool value) { SetBool(key.Id, value); }
  void SetStr(TSetting<QString> key, const QString &value) { SetStr(key.Id, value); }
  int32_t GetIntDefault(TSetting<int32_t> key) const { return GetIntDefault(key.Id); }
  template <typename T> T Get(const TSetting<T> &key) const;
  template <typename T> void Set(const TSetting<T> &key, const T &value);
  template <typename T> const TConfigValue &Entry(const TSetting<T> &key) const { return Entry(key.Id); }
  template <typename T> void ResetValue(const TSetting<T> &key) { ResetValue(key.Id); }
  template <typename T> void LoadValue(const TSetting<T> &key) { LoadValue(key.Id); }
  template <typename T> bool SaveValue(const TSetting<T> &key) { return SaveValue(key.Id); }

  // Access by id, for tables known only at run time; the kind is checked
  // where the profile asks for it.
  int32_t GetInt(uint8_t id) const;
  bool GetBool(uint8_t id) const;
  QString GetStr(uint8_t id) const;
  void SetInt(uint8_t id, int32_t value);
  void SetBool(uint8_t id, bool value);
  void SetStr(uint8_t id, const QString &value);
  int32_t GetIntDefault(uint8_t id) const;

  int Count() const { return static_cast<int>(Values.size()); }
  const TConfigValue &Entry(uint8_t id) const;
  const QString &KeyPath() const { return Key; }
  int MaxTextLen() const { return Profile.MaxTextLen; }

  // Parses one descriptor (exposed for tests of the table).
  static TConfigValue ParseDefinition(const TDefConfigValue &descriptor, int maxTextLen);

private:
  TConfigValue *At(uint8_t id);
  const TConfigValue *At(uint8_t id) const;
  const TConfigValue *Checked(uint8_t id, TConfigKind kind) const;
  TConfigValue *Checked(uint8_t id, TConfigKind kind);
  void StoreText(QString &target, const QString &text) const;
  bool ReadValue(TConfigValue &entry, const TRegValue &stored) const;
  void WriteValue(const TConfigValue &entry);

  TConfigProfile Profile;
  QList<TConfigValue> Values;
  QString Key;
  std::unique_ptr<TRegistryKey> Registry;
};

template <typename T> T TConfig::Get(const TSetting<T> &key) const {
  if constexpr (TSettingKind<T>::Kind == ckInteger)
    return GetInt(key.Id);
  else if constexpr (TSettingKind<T>::Kind == ckBoolean)
    return GetBool(key.Id);
  else
    return GetStr(key.Id);
}

template <typename T> void TConfig::Set(const TSetting<T> &key, const T &value) {
  if constexpr (TSettingKind<T>::Kind == ckInteger)
    SetInt(key.Id, value);
  else if constexpr (TSettingKind<T>::Kind == ckBoolean)
    SetBool(key.Id, value);
  else
    SetStr(key.Id, value);
}
