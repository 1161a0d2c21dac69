// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A web or mail address found in a text.
struct TLinkRange {
  qsizetype Position = 0;
  qsizetype Length = 0;
  friend bool operator==(const TLinkRange &, const TLinkRange &) = default;
};

// The addresses in a text that the console makes clickable: text that
// begins with http://, https://, ftp://, file://, mailto: or www. (letter
// case aside) and runs to the next blank.
QList<TLinkRange> FindLinks(QStringView text);

// True when a link may be opened: it begins, letter case included, with
// "ftp://", "http://", "file://", "\\", "mailto:" or "www.".
bool IsShellLink(QStringView text);
