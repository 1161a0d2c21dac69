// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansicodepage.h"

#include <QtGlobal>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AnsiCodepage, FollowsTheLanguage) {
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"ru", u"windows-1251"}, {u"uk", u"windows-1251"}, {u"mk", u"windows-1251"}, {u"pl", u"windows-1250"},
      {u"sq", u"windows-1250"}, {u"el", u"windows-1253"}, {u"az", u"windows-1254"}, {u"he", u"windows-1255"},
      {u"ur", u"windows-1256"}, {u"et", u"windows-1257"}, {u"vi", u"windows-1258"}, {u"th", u"windows-874"},
      {u"de", u"windows-1252"}, {u"", u"windows-1252"},
  };
  for (const auto &[language, codepage] : cases)
    EXPECT_EQ(AnsiCodepageForLanguage(QStringView(language)), QString::fromUtf16(codepage))
        << QString::fromUtf16(language).toStdString();
}

TEST(AnsiCodepage, ReadsTheCharacterTypeLocale) {
  const QByteArray all = qgetenv("LC_ALL"), ctype = qgetenv("LC_CTYPE"), lang = qgetenv("LANG");
  qunsetenv("LC_ALL");
  qputenv("LC_CTYPE", "ru_RU.UTF-8");
  qputenv("LANG", "de_DE.UTF-8");
  EXPECT_EQ(UserLocaleLanguage(), u"ru"_s);
  EXPECT_EQ(UserAnsiCodepage(), u"windows-1251"_s);
  qputenv("LC_ALL", "C.UTF-8");
  EXPECT_EQ(UserLocaleLanguage(), QString());
  EXPECT_EQ(UserAnsiCodepage(), u"windows-1252"_s);
  for (const auto &[name, value] : {std::pair{"LC_ALL", all}, {"LC_CTYPE", ctype}, {"LANG", lang}}) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
}
