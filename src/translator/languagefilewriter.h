// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translationrows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The comment lines at the head of a written language file.
struct TLanguageFileHeader {
  QString TargetLanguage;
  QString HomePage;
  QString Date; // already in the short date format of the user's locale
  QString FirstName;
  QString LastName;
  QString Mail;
};

// The bytes of a language file: UTF-16LE with the byte-order mark, CR LF
// after every line, the header comments, an empty line, then one
// `<id> "<translation>"` line per translated row. A double quote inside a
// translation is written doubled, which the reader turns back into one.
QByteArray ComposeLanguageFile(const TLanguageFileHeader &header, const QList<TTranslationRow> &rows);

// How a write ended.
enum class TWriteOutcome {
  Written,   // the file holds the new content
  Declined,  // the user kept the existing file
  Cancelled, // writing failed and the user gave up
  NoPath,    // no output file was named
};

// Writes `content` to `path` through "<path>.output": the file named is only
// ever replaced by a completely written one.
class TLanguageFileWriter {
public:
  // Asked before an existing file is replaced (when confirmation is on),
  // with the file's name without folder: true goes on.
  std::function<bool(const QString &fileName)> ConfirmOverwrite;
  // Asked when a step failed: true tries again from the start.
  std::function<bool(const QString &fileName)> RetryAfterError;

  TWriteOutcome Write(const QString &path, const QByteArray &content, bool confirm) const;

private:
  static bool WriteOnce(const QString &path, const QString &temporary, const QByteArray &content);
};
