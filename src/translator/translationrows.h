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

// The target language a loaded file stands for: its text 0, or else its
// file name without folder and extension, trimmed, with a first letter a..z
// made upper case. Empty when neither gives a name.
QString TargetLanguageOf(const TLanguageFile &file, const QString &path);

// The output file name proposed for a language: its text with the letters
// A to Z in lower case.
QString ProposedOutputName(const QString &language);
