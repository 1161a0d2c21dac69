// SPDX-License-Identifier: GPL-3.0-or-later
// The language files that ship with the chat are complete and keep the
// placeholders of the English texts.
#include "builtfiles.h"
#include "defaultstrings.h"
#include "langcontrol.h"
#include "langfile.h"
#include "menutexts.h"
#include "qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Assets = BuiltFolder();

} // namespace

TEST(ShippedLanguages, EveryFileHoldsEveryIdWithItsPlaceholders) {
  const QDir folder(Assets + u"/Language"_s);
  const QStringList files = folder.entryList({u"*.lng"_s}, QDir::Files);
  ASSERT_GE(files.size(), 8);
  for (const QString &name : files) {
    SCOPED_TRACE(name.toStdString());
    const TLanguageFile file(folder.filePath(name), 4);
    for (int id = 0; id < DefaultStringCount; ++id) {
      const QString text = file.GetString(id);
      EXPECT_FALSE(text.isEmpty()) << "id " << id;
      EXPECT_EQ(text.count(u"%s"_s), DefaultText(id).count(u"%s"_s)) << "id " << id;
    }
    EXPECT_TRUE(file.GetString(107).contains(QString::fromLatin1(ProductHomePage)));
  }
}

// Every menu text marks a letter where the English one does, and no two
// items of one menu mark the same letter; the built-in English as well.
TEST(ShippedLanguages, EveryMenuMarksDistinctLetters) {
  const QDir folder(Assets + u"/Language"_s);
  QStringList files = folder.entryList({u"*.lng"_s}, QDir::Files);
  files.prepend(QString()); // the built-in texts
  for (const QString &name : files) {
    SCOPED_TRACE(name.isEmpty() ? std::string("English") : name.toStdString());
    const TLanguageFile file(name.isEmpty() ? QString() : folder.filePath(name), 4);
    const auto text = [&](int id) { return name.isEmpty() ? DefaultText(id) : file.GetString(id); };
    for (const QList<int> &group : MenuTextGroups()) {
      for (const int id : group) {
        if (!MnemonicOf(DefaultText(id)).isNull()) {
          EXPECT_FALSE(MnemonicOf(text(id)).isNull()) << "id " << id << ": " << text(id).toStdString();
        }
      }
    }
    for (const auto &[a, b] : MnemonicClashes(text))
      ADD_FAILURE() << "ids " << a << " and " << b << " mark the same letter: " << text(a).toStdString() << " / "
                    << text(b).toStdString();
  }
}

TEST(ShippedLanguages, AreListedByTheirNames) {
  const QString program = Assets + u'/';
  TLangControl lang(program);
  QStringList files, names;
  lang.GetLanguages(files, names);
  for (const QString &name : {u"German (Deutsch)"_s, u"Russian (Русский)"_s, u"French (Français)"_s,
                              u"Spanish (Español)"_s, u"Italian (Italiano)"_s, u"Polish (Polski)"_s,
                              u"Ukrainian (Українська)"_s, u"Brazilian Portuguese (Português do Brasil)"_s})
    EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

// Qt's own texts (standard buttons, its dialogs) follow every shipped
// language, from Debian's translations of Qt; English brings Qt's English
// back.
TEST(ShippedLanguages, QtsOwnTextsFollowTheLanguage) {
  const QDir folder(Assets + u"/Language"_s);
  const QStringList files = folder.entryList({u"*.lng"_s}, QDir::Files);
  TLangControl lang(Assets + u"/"_s);
  TQtTranslations qt;
  for (const QString &name : files) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(lang.LoadLanguage(folder.filePath(name)));
    ASSERT_TRUE(TQtTranslations::LocaleOf(lang.GetString(0)).has_value()) << lang.GetString(0).toStdString();
    qt.Follow(lang);
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
  }
  lang.SelectDefault();
  qt.Follow(lang);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
}

TEST(ShippedLanguages, ALanguageIsFoundByItsEnglishName) {
  EXPECT_EQ(TQtTranslations::LocaleOf(u"German"_s)->name(), u"de_DE"_s);
  EXPECT_EQ(TQtTranslations::LocaleOf(u"Brazilian Portuguese"_s)->name(), u"pt_BR"_s);
  EXPECT_EQ(TQtTranslations::LocaleOf(u" ukrainian "_s)->language(), QLocale::Ukrainian);
  EXPECT_FALSE(TQtTranslations::LocaleOf(u"Klingon of the Chat"_s).has_value());
  EXPECT_FALSE(TQtTranslations::LocaleOf(QString()).has_value());
}
