// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class TConfig;
class TLangControl;

// Puts the texts of the language in use into the windows through
// `writeTexts`, unless `language_file_name` says that the windows already
// show that file's texts; then records the language the windows show.
// Returns whether the texts were written.
bool ApplyLanguage(TConfig &config, const TLangControl &lang, const std::function<void()> &writeTexts);

// The entry of GetLanguages that the language page selects: the loaded
// file's entry (its path compared exactly, first match), entry 0 for the
// built-in texts, -1 when the loaded file is not on offer.
int CurrentLanguageEntry(const TLangControl &lang, const QStringList &files);

// The language page's choice on OK: the entry at `selected` (-1: none),
// whose display name the page showed as `shownName`. A list that changed
// since it was shown gives the built-in texts.
void SelectLanguageEntry(TLangControl &lang, int selected, const QString &shownName);

// The entry among `names` (of GetLanguages) that bears the check mark in the
// language menu: the first whose display name is the current language's.
int CheckedLanguageEntry(const TLangControl &lang, const QStringList &names);
