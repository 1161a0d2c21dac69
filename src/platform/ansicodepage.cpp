// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansicodepage.h"

#include <QtGlobal>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

// Finds the 8-bit Windows code page that fits the user's locale: the environment gives a language
// code, and a linear search of a fixed table turns it into a code page name. The comparison
// ignores case but wants the whole code, so "RU" matches and "ru_RU" does not; the region has to
// be cut off before the lookup. A language outside the table, and the empty one of the C locale,
// end as windows-1252.
QString AnsiCodepageForLanguage(QStringView isoLanguage) {
  static constexpr std::array<std::pair<const char16_t *, const char16_t *>, 27> Table{{
      {u"ru", u"windows-1251"}, {u"uk", u"windows-1251"}, {u"be", u"windows-1251"}, {u"bg", u"windows-1251"},
      {u"sr", u"windows-1251"}, {u"mk", u"windows-1251"}, {u"pl", u"windows-1250"}, {u"cs", u"windows-1250"},
      {u"sk", u"windows-1250"}, {u"hu", u"windows-1250"}, {u"ro", u"windows-1250"}, {u"hr", u"windows-1250"},
      {u"sl", u"windows-1250"}, {u"sq", u"windows-1250"}, {u"el", u"windows-1253"}, {u"tr", u"windows-1254"},
      {u"az", u"windows-1254"}, {u"he", u"windows-1255"}, {u"ar", u"windows-1256"}, {u"fa", u"windows-1256"},
      {u"ur", u"windows-1256"}, {u"lt", u"windows-1257"}, {u"lv", u"windows-1257"}, {u"et", u"windows-1257"},
      {u"vi", u"windows-1258"}, {u"th", u"windows-874"},  {u"iw", u"windows-1255"}, // the old code for Hebrew, still
                                                                                    // seen in locales
  }};
  for (const auto &[language, codepage] : Table) {
    if (isoLanguage.compare(QStringView(language), Qt::CaseInsensitive) == 0)
      return QString::fromUtf16(codepage);
  }
  return u"windows-1252"_s;
}

QString UserLocaleLanguage() {
  QString locale;
  // The first variable that is not empty decides; one set to an empty text counts as unset.
  for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = qEnvironmentVariable(name);
    if (!locale.isEmpty())
      break;
  }
  // "de_DE.UTF-8" stops at the underscore and gives "de"; "C.UTF-8" gives "c", which is then
  // turned into the empty language.
  qsizetype end = 0;
  while (end < locale.size() && locale[end].isLetter())
    ++end;
  const QString language = locale.left(end).toLower();
  return language == u"c" || language == u"posix" ? QString() : language;
}

QString UserAnsiCodepage() { return AnsiCodepageForLanguage(UserLocaleLanguage()); }
