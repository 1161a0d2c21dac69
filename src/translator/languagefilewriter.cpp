// SPDX-License-Identifier: GPL-3.0-or-later
#include "languagefilewriter.h"
#include "blanks.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void AppendLine(QByteArray &out, const QString &text) {
  const QString line = text + u"\r\n"_s;
  for (const QChar c : line) {
    out.append(static_cast<char>(c.unicode() & 0xFF));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
}

} // namespace

QByteArray ComposeLanguageFile(const TLanguageFileHeader &header, const QList<TTranslationRow> &rows) {
  QByteArray out("\xFF\xFE", 2);
  AppendLine(out, u"; "_s + header.TargetLanguage + u" translation for Quillo Chat"_s);
  AppendLine(out, u"; "_s + header.HomePage);
  AppendLine(out, u"; Creation date: "_s + header.Date);
  AppendLine(out, u"; Translator: "_s + header.FirstName + u' ' + header.LastName);
  AppendLine(out, u"; "_s + header.Mail);
  AppendLine(out, u"; "_s + QString(30, u'-'));
  AppendLine(out, QString());
  for (const TTranslationRow &row : rows) {
    QString text = row.Translation.trimmed();
    if (text.isEmpty())
      continue;
    text.replace(u"\""_s, u"\"\""_s);
    AppendLine(out, TrimBlanks(row.Id).toString() + u" \""_s + text + u'"');
  }
  return out;
}

TWriteOutcome TLanguageFileWriter::Write(const QString &path, const QByteArray &content, bool confirm) const {
  if (path.trimmed().isEmpty())
    return TWriteOutcome::NoPath;
  const QString fileName = QFileInfo(path).fileName();
  if (confirm && QFileInfo::exists(path) && ConfirmOverwrite && !ConfirmOverwrite(fileName))
    return TWriteOutcome::Declined;
  const QString temporary = path + u".output"_s;
  TWriteOutcome outcome = TWriteOutcome::Written;
  while (!WriteOnce(path, temporary, content)) {
    if (!RetryAfterError || !RetryAfterError(fileName)) {
      outcome = TWriteOutcome::Cancelled;
      break;
    }
  }
  if (QFileInfo::exists(temporary))
    QFile::remove(temporary);
  return outcome;
}

bool TLanguageFileWriter::WriteOnce(const QString &path, const QString &temporary, const QByteArray &content) {
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  if (file.write(content) != content.size() || !file.flush()) {
    file.close();
    return false;
  }
  file.close();
  if (file.error() != QFileDevice::NoError)
    return false;
  // rename() replaces the file named in one step: a reader sees the old
  // content or the new, never a part.
  return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}
