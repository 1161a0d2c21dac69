// SPDX-License-Identifier: GPL-3.0-or-later
#include "languageswitch.h"

#include "config.h"
#include "configtable.h"
#include "langcontrol.h"

#include <QFileInfo>

bool ApplyLanguage(TConfig &config, const TLangControl &lang, const std::function<void()> &writeTexts) {
  const QString loaded = QFileInfo(lang.LoadedFileName()).fileName();
  if (!loaded.isEmpty() && config.GetStr(ChatCfg::language_file_name) == loaded)
    return false;
  if (writeTexts)
    writeTexts();
  config.SetStr(ChatCfg::language_file_name, loaded);
  return true;
}

int CurrentLanguageEntry(const TLangControl &lang, const QStringList &files) {
  const QString loaded = lang.LoadedFileName();
  if (loaded.isEmpty())
    return 0;
  return static_cast<int>(files.indexOf(loaded));
}

void SelectLanguageEntry(TLangControl &lang, int selected, const QString &shownName) {
  QStringList files, names;
  if (selected >= 0)
    lang.GetLanguages(files, names);
  if (selected < 0 || selected >= names.size() || names[selected] != shownName) {
    lang.SelectDefault();
    return;
  }
  lang.LoadLanguage(files[selected]);
}

int CheckedLanguageEntry(const TLangControl &lang, const QStringList &names) {
  return static_cast<int>(names.indexOf(lang.DisplayName()));
}
