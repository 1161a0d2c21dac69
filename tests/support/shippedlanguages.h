// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "builtfiles.h"
#include "langcontrol.h"

#include <QDir>
#include <QStringList>

// The language files that ship beside the programs, with English (an
// empty name) first: what a test walks to see every language.
inline QStringList ShippedLanguages() {
  QStringList files =
      QDir(BuiltFolder() + QStringLiteral("/Language")).entryList({QStringLiteral("*.lng")}, QDir::Files);
  files.prepend(QString());
  return files;
}

// Puts `lang` in the language of one of those files; false when it could
// not be read.
inline bool UseShippedLanguage(TLangControl &lang, const QString &file) {
  if (file.isEmpty()) {
    lang.SelectDefault();
    return true;
  }
  return lang.LoadLanguage(BuiltFolder() + QStringLiteral("/Language/") + file);
}

// How a test names it in its messages.
inline QString LanguageName(const QString &file) { return file.isEmpty() ? QStringLiteral("English") : file; }
