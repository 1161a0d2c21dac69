// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkscan.h"

#include "visibletext.h"

#include <array>

namespace {

constexpr std::array<const char16_t *, 6> Recognised{u"http://", u"https://", u"ftp://",
                                                     u"file://", u"mailto:",  u"www."};
constexpr std::array<const char16_t *, 7> Openable{u"ftp://", u"http://", u"https://", u"file://",
                                                   u"\\\\",   u"mailto:", u"www."};

// An address ends at a blank, and at a directional formatting character,
// which no address holds and which may close the text it stands in.
bool IsBlank(QChar c) { return c.unicode() <= 0x20 || c.isSpace() || IsDirectionalFormat(c.unicode()); }

// A prefix counts where a word begins, so that "xwww.a" is no link.
bool StartsWord(QStringView text, qsizetype at) { return at == 0 || !text[at - 1].isLetterOrNumber(); }

// The length of the recognised prefix that begins at `at`, or 0.
qsizetype PrefixAt(QStringView text, qsizetype at) {
  // Every prefix begins with h, f, m or w, which nothing outside ASCII
  // folds to.
  const char16_t first = text[at].unicode() | 0x20;
  if ((first != u'h' && first != u'f' && first != u'm' && first != u'w') || !StartsWord(text, at))
    return 0;
  const QStringView rest = text.sliced(at);
  for (const char16_t *prefix : Recognised) {
    const QStringView p(prefix);
    if (rest.startsWith(p, Qt::CaseInsensitive))
      return p.size();
  }
  return 0;
}

} // namespace

QList<TLinkRange> FindLinks(QStringView text) {
  // One pass: each character is looked at a bounded number of times, so a
  // line of a million links costs what a million characters cost.
  QList<TLinkRange> links;
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype prefixLength = PrefixAt(text, at);
    if (prefixLength == 0) {
      ++at;
      continue;
    }
    qsizetype end = at + prefixLength;
    while (end < text.size() && !IsBlank(text[end]))
      ++end;
    if (end > at + prefixLength)
      links.append({at, end - at});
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
