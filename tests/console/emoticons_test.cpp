// SPDX-License-Identifier: GPL-3.0-or-later
#include "emoticons.h"
#include "linkscan.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The text after the replacement, pictures written as {n}.
QString Replaced(const QString &text, const QList<TLinkRange> &links = {}, qsizetype from = 0) {
  const TEmoticonStorage storage;
  // Each picture takes one character, as in a page: a private-use character
  // for picture n, spelled out at the end. Link ranges are positions in
  // the text as given.
  QString page = text;
  const auto matches = FindEmoticons(storage, page, from, [&](qsizetype at, qsizetype length) {
    for (const TLinkRange &l : links) {
      if (at < l.Position + l.Length && l.Position < at + length)
        return true;
    }
    return false;
  });
  for (const TEmoticonMatch &m : matches)
    page.replace(m.Position, m.Length, QChar(0xE000 + m.PictureIndex));
  QString out;
  for (const QChar c : page)
    out += c.unicode() >= 0xE000 && c.unicode() < 0xE010 ? u"{"_s + QString::number(c.unicode() - 0xE000) + u'}'
                                                         : QString(c);
  return out;
}

} // namespace

TEST(Emoticons, StorageListsEachRowBackwards) {
  const TEmoticonStorage storage;
  ASSERT_EQ(storage.Count(), 33); // 14 rows of two codes, one of four, one of one
  EXPECT_EQ(storage.GetItem(0).Code, u":-)"_s);
  EXPECT_EQ(storage.GetItem(1).Code, u":)"_s);
  EXPECT_EQ(storage.GetItem(2).Code, u":-("_s);
  EXPECT_EQ(storage.GetItem(30).Code, u":'("_s);
  EXPECT_EQ(storage.GetItem(31).Code, u":-x"_s);
  EXPECT_EQ(storage.GetItem(32).Code, u":-X"_s);
  EXPECT_EQ(storage.GetItem(32).PictureIndex, 15);
  const char16_t *menuCodes[] = {u":-)", u":-(", u";-)", u":-P", u":-D", u":-[", u":-/",  u":-O",
                                 u":*",  u">:O", u"8-)", u":$",  u":!",  u"O:)", u":'-(", u":-x"};
  for (int i = 0; i < EmoticonPictureCount; ++i)
    EXPECT_EQ(storage.CodeOf(i), QString::fromUtf16(menuCodes[i])) << i;
  EXPECT_TRUE(storage.CodeOf(16).isEmpty());
}

TEST(Emoticons, LaterRowsWinAndCaseDoesNotMatter) {
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"hi :-) ;)", u"hi {0} {2}"},
      {u"O:-)", u"{13}"},
      {u">:O", u"{9}"},
      {u":'(", u"{14}"},
      {u":'-(", u"{14}"},
      {u":-p :d =o :-x", u"{3} {4} {7} {15}"},
      {u":-\\ :-/", u"{6} {6}"},
      {u"no codes here", u"no codes here"},
      {u":-):-)", u"{0}{0}"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(Replaced(QString::fromUtf16(text)), QString::fromUtf16(expected));
}

TEST(Emoticons, LinksKeepTheirCharacters) {
  const QString text = u"see http://a.invalid/:-/x and :P"_s;
  const QList<TLinkRange> links = FindLinks(text);
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(Replaced(text, links), u"see http://a.invalid/:-/x and {3}"_s);
}

// Codes replaced before a link shorten the text; the link check must still
// look at the link's own characters.
TEST(Emoticons, LinksKeepTheirPlaceAfterEarlierPictures) {
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"8-) http://a.invalid :)", u"{10} http://a.invalid {0}"},
      {u"8-) 8-) 8-) 8-) 8-) www.a:)", u"{10} {10} {10} {10} {10} www.a:)"},
      {u">:O :-D www.b.invalid/;) ;)", u"{9} {4} www.b.invalid/;) {2}"},
  };
  for (const auto &[text, expected] : cases) {
    const QString t = QString::fromUtf16(text);
    EXPECT_EQ(Replaced(t, FindLinks(t)), QString::fromUtf16(expected)) << t.toStdString();
  }
}

TEST(Emoticons, OnlyTextFromTheStartIsSearched) { EXPECT_EQ(Replaced(u":) new :)"_s, {}, 3), u":) new {0}"_s); }

TEST(Links, AreFoundToTheNextBlank) {
  const std::pair<const char16_t *, std::vector<std::pair<int, int>>> cases[] = {
      {u"go to www.example.invalid now", {{6, 19}}},
      {u"http://a.invalid/x?y=1 and mailto:someone@example.invalid", {{0, 22}, {27, 30}}},
      {u"HTTPS://secure.invalid", {{0, 22}}},
      {u"ftp://f.invalid file://x/y", {{0, 15}, {16, 10}}},
      {u"plain text, no www here", {}},
      {u"xwww.a.invalid", {}},
      {u"http:// alone", {}},
      // An address ends where a text that turns text round ends.
      {u"\u2068http://a.invalid\u2069 x", {{1, 16}}},
      {u"httpſ://s.invalid", {{0, 17}}}, // a long s is an "s" in any case
  };
  for (const auto &[text, expected] : cases) {
    QList<TLinkRange> want;
    for (const auto &[at, length] : expected)
      want.append({at, length});
    EXPECT_EQ(FindLinks(QString::fromUtf16(text)), want) << QString::fromUtf16(text).toStdString();
  }
}

// A peer's megabyte of addresses is scanned once, not once per address.
TEST(Links, AMegabyteOfAddressesIsScannedOnce) {
  const QString text = u"http://a.invalid/c www.b.invalid "_s.repeated(30000);
  const QList<TLinkRange> links = FindLinks(text);
  ASSERT_EQ(links.size(), 60000);
  EXPECT_EQ(links.last(), (TLinkRange{text.size() - 14, 13}));
}

TEST(Links, OnlyTheShellPrefixesOpen) {
  const std::pair<const char16_t *, bool> cases[] = {
      {u"http://a.invalid", true},  {u"ftp://a.invalid", true},    {u"file:///tmp/x", true},
      {u"\\\\server\\share", true}, {u"mailto:a@b.invalid", true}, {u"www.a.invalid", true},
      {u"https://a.invalid", true}, {u"HTTP://a.invalid", false},  {u"Alice", false},
  };
  for (const auto &[text, opens] : cases)
    EXPECT_EQ(IsShellLink(QString::fromUtf16(text)), opens) << QString::fromUtf16(text).toStdString();
}
