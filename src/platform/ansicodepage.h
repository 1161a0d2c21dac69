// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The single-byte code page that a Windows machine of the same language
// would use for 8-bit text ("windows-1251" for Russian, ...).
QString AnsiCodepageForLanguage(QStringView isoLanguage);

// The language of the user's character-type locale (LC_ALL, LC_CTYPE, LANG),
// as a lower-case ISO code; empty for the C locale.
QString UserLocaleLanguage();

// AnsiCodepageForLanguage(UserLocaleLanguage()).
QString UserAnsiCodepage();
