// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stringids.h"

#include <QString>
#include <QStringList>

#include <array>

// The code pages texts may travel in, by the names iconv knows them, with
// the text that names each for people; UTF-8 the last.
struct TWireCodePage {
  const char16_t *Name;
  int TextId;
};
inline constexpr std::array<TWireCodePage, 11> WireCodePages{{
    {u"windows-1252", Str::CodePageWestern},
    {u"windows-1250", Str::CodePageCentral},
    {u"windows-1251", Str::CodePageCyrillic},
    {u"windows-1253", Str::CodePageGreek},
    {u"windows-1254", Str::CodePageTurkish},
    {u"windows-1255", Str::CodePageHebrew},
    {u"windows-1256", Str::CodePageArabic},
    {u"windows-1257", Str::CodePageBaltic},
    {u"windows-1258", Str::CodePageVietnamese},
    {u"windows-874", Str::CodePageThai},
    {u"UTF-8", Str::CodePageUnicode},
}};

// Whether the code page `name` carries every character of `text`.
bool CodePageCarries(const QString &name, const QString &text);
// The code pages of the list that carry every character of `text`, in the
// list's order (UTF-8, which carries everything, the last).
QStringList CodePagesCarrying(const QString &text);
