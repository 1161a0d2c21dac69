// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class TLanguageFile;
class TTranslationTemplate;

// One line of the translator's table: a template entry and its translation.
struct TTranslationRow {
  QString Id;          // as the template writes it
  QString Original;    // the English text
  QString Translation; // trimmed; empty while untranslated
  friend bool operator==(const TTranslationRow &, const TTranslationRow &) = default;
};

// The rows of a template, in its order, untranslated.
QList<TTranslationRow> RowsFromTemplate(const TTranslationTemplate &source);

// Fills the translations from a language file: every translation is
// emptied, then the file's text of id i (i from 0 up to the number of rows
// plus one) goes to the first row whose trimmed id is the file's four-digit
// form of i. Ids beyond that range, and ids the template writes otherwise
// (not four digits), are not looked up.
void ApplyLanguageFile(QList<TTranslationRow> &rows, const TLanguageFile &file);
// The file's translation of each row, found as above; empty where it has none.
QList<QString> FileTranslations(const QList<TTranslationRow> &rows, const TLanguageFile &file);
// The rows where both a typed translation and the file's stand, and differ.
int DifferingRows(const QList<TTranslationRow> &rows, const QList<QString> &fileTexts);
// The file's translations go to the rows that have none; where both have
// one, the file's goes in only when `fileWins`. Nothing typed is emptied.
void MergeTranslations(QList<TTranslationRow> &rows, const QList<QString> &fileTexts, bool fileWins);

// The target language a loaded file stands for: its text 0, or else its
// file name without folder and extension, trimmed, with a first letter a..z
// made upper case. Empty when neither gives a name.
QString TargetLanguageOf(const TLanguageFile &file, const QString &path);

// The output file name proposed for a language: its text with the letters
// A to Z in lower case.
QString ProposedOutputName(const QString &language);
