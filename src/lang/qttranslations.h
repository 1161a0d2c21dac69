// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

class QTranslator;
class TLangControl;

// Qt's own texts (the standard buttons, the font and colour dialogs, the
// text fields' menus) in the language of the chat's texts, from the
// translations Debian ships (qt6-translations-l10n); English where there
// are none.
class TQtTranslations {
public:
  TQtTranslations();
  ~TQtTranslations();
  TQtTranslations(const TQtTranslations &) = delete;
  TQtTranslations &operator=(const TQtTranslations &) = delete;

  // Follows the language file `lang` has loaded, by its English name.
  void Follow(const TLangControl &lang);
  // The locale of a language by its English name (a language file's first
  // text): Qt's own name for the language, or the name a shipped file uses.
  static std::optional<QLocale> LocaleOf(const QString &englishName);

private:
  void Remove();

  std::unique_ptr<QTranslator> Translator;
  QString LoadedLocale;
};
