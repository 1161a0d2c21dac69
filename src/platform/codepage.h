// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <bitset>
#include <memory>
#include <utility>

// Converts between Unicode and the wire's code page: a single-byte Windows
// code page ("windows-1252", ...) or UTF-8, through iconv. Conversion never
// fails: a character the code page cannot hold is written as "?", and bytes
// that are not text in the code page (a byte it leaves undefined, a broken
// UTF-8 sequence) read as the replacement character U+FFFD. A character of
// the same number as an undefined byte is written back as that byte, as
// Windows writes it.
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
  // Switches to another code page, with the constructor's fallback; every
  // holder of this object converts with it from now on.
  void Use(const QString &name);

  QByteArray Encode(QStringView text) const;
  // `text` converted and cut into parts of at most `maxBytes` bytes, never
  // through the bytes of one character (UTF-8 writes several for one); at
  // least one part, empty for an empty text.
  QList<QByteArray> EncodeParts(QStringView text, qsizetype maxBytes) const;
  // The first such part: the most of `text` that fits into `maxBytes`.
  QByteArray EncodeAtMost(QStringView text, qsizetype maxBytes) const {
    return EncodeParts(text, maxBytes).constFirst();
  }
  // Where `text` holds characters that Encode would write as "?": the
  // position (in UTF-16 units) and length of each.
  QList<std::pair<qsizetype, qsizetype>> Unsendable(QStringView text) const;
  QString Decode(QByteArrayView bytes) const;
  // What each byte reads as (U+FFFD: nothing), in a code page where a byte
  // reads the same whatever stands around it; null in any other.
  const std::array<char16_t, 256> *ByteTable() const { return Table.get(); }
  // True when every ASCII byte reads as its own character (UTF-8 too).
  bool ReadsAsciiAsItIs() const { return AsciiAsItIs; }

private:
  bool Open(const QString &name);
  void Close();
  QString DecodeWithIconv(QByteArrayView bytes) const;

  QString ActiveName;
  void *Encoder = nullptr; // iconv_t, kept opaque here
  void *Decoder = nullptr;
  std::bitset<256> Undefined;
  // What each byte reads as, where that never depends on the bytes around
  // it (the single-byte Windows code pages but windows-1258's marks).
  std::unique_ptr<const std::array<char16_t, 256>> Table;
  bool AsciiAsItIs = false; // ASCII bytes read as themselves (UTF-8 too)
};
