// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <bitset>

// Converts between Unicode and one single-byte Windows code page
// ("windows-1252", ...) through iconv. Conversion never fails: a character
// the code page cannot hold becomes "?", and a byte the code page leaves
// undefined reads as the Unicode character of the same number, as Windows
// reads it.
class TCodePage {
public:
  // An unknown name falls back to windows-1252.
  explicit TCodePage(const QString &name);
  ~TCodePage();
  TCodePage(const TCodePage &) = delete;
  TCodePage &operator=(const TCodePage &) = delete;

  // The code page in use (after any fallback).
  const QString &Name() const { return ActiveName; }
  static bool IsKnown(const QString &name);

  QByteArray Encode(QStringView text) const;
  QString Decode(QByteArrayView bytes) const;

private:
  bool Open(const QString &name);
  void Close();

  QString ActiveName;
  void *Encoder = nullptr; // iconv_t, kept opaque here
  void *Decoder = nullptr;
  std::bitset<256> Undefined;
};
