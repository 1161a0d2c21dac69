// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Which program reads the file: the chat program opens it read-only and
// ignores read errors; the translation tool opens it for reading and
// writing (so a read-only or locked file is refused) and reports errors.
enum class TLangFileAccess { Chat, Translator };

// Reader of a language file: UTF-16LE with the byte-order mark FF FE, one
// entry per line ("0042 = value" or "0042 "value""), ";" comments, CR LF
// line ends. It never rejects a file: what it cannot use gives no strings
// (a file beyond MaxFileBytes gives none at all). Texts are found through
// an index made at loading.
class TLanguageFile {
public:
  TLanguageFile(const QString &fileName, int idWidth, TLangFileAccess access = TLangFileAccess::Chat);
  // A reader over the bytes of a file (byte-order mark included).
  static TLanguageFile FromData(const QByteArray &data, int idWidth);

  static bool IsUnicodeFile(const QString &fileName);
  QString FormatId(int id) const;
  QString GetString(int id) const;

  int EntryCount() const { return static_cast<int>(EntryStarts.size()); }
  int IdWidth() const { return Width; }
  const QString &FileName() const { return Name; }
  // The translation tool's build: why the file could not be read; empty
  // when it was read (or the chat program's build, which ignores errors).
  const QString &Error() const { return ReadError; }

  // No language file is anywhere near this size; a larger one is refused
  // (read as no strings, with an error) rather than held in memory.
  static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

private:
  TLanguageFile() = default;
  void SetIdWidth(int n);
  void Load(const QString &fileName, TLangFileAccess access);
  void Index(const QByteArray &data);

  QString Content; // the UTF-16 code units after the byte-order mark, as read
  QList<qsizetype> EntryStarts;
  QHash<QString, qsizetype> FirstEntry; // id as written -> the first entry line with it
  QString Name;
  QString ReadError;
  int Width = 4;
};
