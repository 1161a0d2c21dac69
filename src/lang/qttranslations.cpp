// SPDX-License-Identifier: GPL-3.0-or-later
#include "qttranslations.h"

#include "langcontrol.h"
#include "stringids.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations() { Remove(); }

std::optional<QLocale> TQtTranslations::LocaleOf(const QString &englishName) {
  const QString name = englishName.trimmed();
  if (name.compare(u"Brazilian Portuguese"_s, Qt::CaseInsensitive) == 0)
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
  for (int language = QLocale::C + 1; language <= QLocale::LastLanguage; ++language) {
    const auto l = static_cast<QLocale::Language>(language);
    if (QLocale::languageToString(l).compare(name, Qt::CaseInsensitive) == 0)
      return QLocale(l);
  }
  return std::nullopt;
}

void TQtTranslations::Remove() {
  if (Translator)
    QCoreApplication::removeTranslator(Translator.get());
  Translator.reset();
  LoadedLocale.clear();
}

void TQtTranslations::Follow(const TLangControl &lang) {
  const std::optional<QLocale> locale =
      lang.LoadedFileName().isEmpty() ? std::nullopt : LocaleOf(lang.GetString(Str::LanguageName));
  if (!locale) { // English, or a language Qt does not know
    Remove();
    return;
  }
  if (locale->name() == LoadedLocale)
    return;
  Remove();
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(*locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  Translator = std::move(translator);
  LoadedLocale = locale->name();
}
