// SPDX-License-Identifier: GPL-3.0-or-later
#include "translationrows.h"
#include "blanks.h"
#include "stringids.h"

#include "langfile.h"
#include "translationtemplate.h"

#include <QFileInfo>

QList<TTranslationRow> RowsFromTemplate(const TTranslationTemplate &source) {
  QList<TTranslationRow> rows;
  rows.reserve(source.Entries().size());
  for (const TTemplateEntry &entry : source.Entries())
    rows.append({entry.Id, entry.Original, QString()});
  return rows;
}

QList<QString> FileTranslations(const QList<TTranslationRow> &rows, const TLanguageFile &file) {
  QList<QString> texts(rows.size());
  // The table's row count with its heading row, both ends included.
  const int last = static_cast<int>(rows.size()) + 1;
  for (int i = 0; i <= last; ++i) {
    const QString text = file.GetString(i);
    if (text.isEmpty())
      continue;
    const QString id = file.FormatId(i);
    for (qsizetype r = 0; r < rows.size(); ++r) {
      if (TrimBlanks(rows[r].Id).toString() == id) {
        texts[r] = text;
        break;
      }
    }
  }
  return texts;
}

void ApplyLanguageFile(QList<TTranslationRow> &rows, const TLanguageFile &file) {
  const QList<QString> texts = FileTranslations(rows, file);
  for (qsizetype r = 0; r < rows.size(); ++r)
    rows[r].Translation = texts[r];
}

int DifferingRows(const QList<TTranslationRow> &rows, const QList<QString> &fileTexts) {
  int differing = 0;
  for (qsizetype r = 0; r < rows.size() && r < fileTexts.size(); ++r)
    differing += !rows[r].Translation.isEmpty() && !fileTexts[r].isEmpty() && rows[r].Translation != fileTexts[r];
  return differing;
}

void MergeTranslations(QList<TTranslationRow> &rows, const QList<QString> &fileTexts, bool fileWins) {
  for (qsizetype r = 0; r < rows.size() && r < fileTexts.size(); ++r) {
    if (!fileTexts[r].isEmpty() && (rows[r].Translation.isEmpty() || fileWins))
      rows[r].Translation = fileTexts[r];
  }
}

QString TargetLanguageOf(const TLanguageFile &file, const QString &path) {
  const QString named = file.GetString(Str::LanguageName);
  if (!named.isEmpty())
    return named;
  QString name = QFileInfo(path).completeBaseName().trimmed();
  if (!name.isEmpty() && name.front() >= u'a' && name.front() <= u'z')
    name.front() = name.front().toUpper();
  return name;
}

QString ProposedOutputName(const QString &language) {
  QString name = language;
  for (QChar &c : name) {
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return name;
}
