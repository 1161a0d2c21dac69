// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkscan.h"

#include <array>

namespace {

constexpr std::array<const char16_t *, 6> Recognised{u"http://", u"https://", u"ftp://",
                                                     u"file://", u"mailto:",  u"www."};
constexpr std::array<const char16_t *, 7> Openable{u"ftp://", u"http://", u"https://", u"file://",
                                                   u"\\\\",   u"mailto:", u"www."};

bool IsBlank(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

// A prefix counts where a word begins, so that "xwww.a" is no link.
bool StartsWord(QStringView text, qsizetype at) { return at == 0 || !text[at - 1].isLetterOrNumber(); }

} // namespace

QList<TLinkRange> FindLinks(QStringView text) {
  QList<TLinkRange> links;
  qsizetype at = 0;
  while (at < text.size()) {
    qsizetype found = -1;
    qsizetype prefixLength = 0;
    for (const char16_t *prefix : Recognised) {
      const QStringView p(prefix);
      for (qsizetype i = text.indexOf(p, at, Qt::CaseInsensitive); i >= 0;
           i = text.indexOf(p, i + 1, Qt::CaseInsensitive)) {
        if (StartsWord(text, i)) {
          if (found < 0 || i < found) {
            found = i;
            prefixLength = p.size();
          }
          break;
        }
      }
    }
    if (found < 0)
      break;
    qsizetype end = found + prefixLength;
    while (end < text.size() && !IsBlank(text[end]))
      ++end;
    if (end > found + prefixLength)
      links.append({found, end - found});
    at = end;
  }
  return links;
}

bool IsShellLink(QStringView text) {
  for (const char16_t *prefix : Openable) {
    if (text.startsWith(QStringView(prefix)))
      return true;
  }
  return false;
}
