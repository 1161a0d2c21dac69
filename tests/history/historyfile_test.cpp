// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"
#include "historyfile.h"
#include "historyindex.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two sessions in windows-1251, as the chat writes them: a message whose
// text goes on over two more lines, a private one, the end marker and its
// empty line.
const QString Text = u"14.12.2026 18:09:33 New session started\r\n"
                     u"[18:09:40] <Alice> hello\r\n"
                     u"[18:09:41] <Борис> первая строка\r\nвторая\r\nтретья\r\n"
                     u"[18:10:02] <Alice> (private) just for you\r\n"
                     u"14.12.2026 18:30:00 Session finished\r\n"
                     u"\r\n"
                     u"15.12.2026 09:00:00 New session started\r\n"
                     u"[09:00:05] <Борис> Привет, Alice\r\n"_s;

struct HistoryFile : ::testing::Test {
  TCodePage Cyrillic{u"windows-1251"_s};
  QByteArray Bytes = Cyrillic.Encode(Text);
  THistoryIndex Index;
  QStringList Marks{u"(private)"_s};
  std::atomic_bool Cancel{false};
  void SetUp() override { Index.Rebuild(Bytes); }
  THistoryLine Line(qsizetype i) const {
    return ReadHistoryEntry(Index.EntryBytes(Bytes, i), Index.Continued(i), Cyrillic, Marks);
  }
};

THistoryQuery Query(const QString &text, const QString &nick = {}, bool privateOnly = false, QDate from = {},
                    QDate to = {}) {
  THistoryQuery q;
  q.Text = text;
  q.Nick = nick;
  q.PrivateOnly = privateOnly;
  q.From = from;
  q.To = to;
  return q;
}

} // namespace

TEST_F(HistoryFile, ReadsEachEntryAsTheChatWroteIt) {
  ASSERT_EQ(Index.Count(), 10);
  const struct {
    THistoryKind kind;
    const char16_t *time, *nick, *text;
    bool isPrivate;
    QDate date;
  } expected[] = {
      {THistoryKind::Marker, u"", u"", u"14.12.2026 18:09:33 New session started", false, QDate(2026, 12, 14)},
      {THistoryKind::Message, u"18:09:40", u"Alice", u"hello", false, QDate(2026, 12, 14)},
      {THistoryKind::Message, u"18:09:41", u"Борис", u"первая строка", false, QDate(2026, 12, 14)},
      {THistoryKind::Continuation, u"", u"", u"вторая", false, QDate(2026, 12, 14)},
      {THistoryKind::Continuation, u"", u"", u"третья", false, QDate(2026, 12, 14)},
      {THistoryKind::Message, u"18:10:02", u"Alice", u"just for you", true, QDate(2026, 12, 14)},
      {THistoryKind::Marker, u"", u"", u"14.12.2026 18:30:00 Session finished", false, QDate(2026, 12, 14)},
      {THistoryKind::Blank, u"", u"", u"", false, QDate(2026, 12, 14)},
      {THistoryKind::Marker, u"", u"", u"15.12.2026 09:00:00 New session started", false, QDate(2026, 12, 15)},
      {THistoryKind::Message, u"09:00:05", u"Борис", u"Привет, Alice", false, QDate(2026, 12, 15)},
  };
  for (qsizetype i = 0; i < Index.Count(); ++i) {
    const auto &e = expected[i];
    const THistoryLine line = Line(i);
    EXPECT_EQ(line.Kind, e.kind) << i;
    EXPECT_EQ(Index.KindOf(Bytes, i), e.kind) << i;
    EXPECT_EQ(line.Time, QString::fromUtf16(e.time)) << i;
    EXPECT_EQ(line.Nick, QString::fromUtf16(e.nick)) << i;
    EXPECT_EQ(line.Text, QString::fromUtf16(e.text)) << i;
    EXPECT_EQ(line.IsPrivate, e.isPrivate) << i;
    EXPECT_EQ(Index.DateOf(i), e.date) << i;
  }
}

TEST_F(HistoryFile, SearchesTextAndFilters) {
  const struct {
    THistoryQuery query;
    std::vector<int32_t> shown; // empty: all
    std::vector<int32_t> matches;
  } cases[] = {
      {Query(u"ALICE"_s), {}, {1, 5, 9}}, // nick or text, either case
      {Query(u"вторая"_s), {}, {3}},      // a continued line, in the code page
      {Query(u"привет"_s), {}, {9}},      // Cyrillic in either case
      {Query(u"nothing"_s), {}, {}},
      {Query({}, u"борис"_s), {0, 2, 3, 4, 6, 8, 9}, {}}, // a sender's messages, and the markers
      {Query({}, u"ори"_s), {0, 2, 3, 4, 6, 8, 9}, {}},   // part of the nick
      {Query({}, u"Eve"_s), {0, 6, 8}, {}},               // nobody: the markers alone
      {Query(u"a"_s, {}, true), {0, 5, 6, 8}, {0, 1, 3}}, // private only; found in rows of what is shown
      {Query({}, {}, false, QDate(2026, 12, 15)), {8, 9}, {}},
      {Query(u"session"_s, {}, false, {}, QDate(2026, 12, 14)), {0, 1, 2, 3, 4, 5, 6}, {0, 6}},
  };
  for (const auto &c : cases) {
    const THistoryResult result = SearchHistory(Index, Bytes, c.query, Cyrillic, Marks, Cancel);
    EXPECT_EQ(result.All, c.shown.empty()) << c.query.Text.toStdString();
    if (!c.shown.empty()) {
      EXPECT_EQ(result.Shown, c.shown) << c.query.Text.toStdString();
    }
    EXPECT_EQ(result.Matches, c.matches) << c.query.Text.toStdString();
  }
  Cancel = true;
  EXPECT_TRUE(SearchHistory(Index, Bytes, Query(u"alice"_s), Cyrillic, Marks, Cancel).Cancelled);
}

// With private messages only, a nick's filter shows the conversation: the
// user's own private lines to the nick as well, kept as "<Me> (private)
// Alice: text". Without it, only what the nick sent.
TEST_F(HistoryFile, PrivateOnlyAndANickShowTheConversation) {
  const QByteArray bytes = Cyrillic.Encode(u"14.12.2026 18:09:33 New session started\r\n"
                                           u"[18:09:40] <Alice> (private) hi\r\n"
                                           u"[18:09:41] <Me> (private) Alice: hello Alice\r\n"
                                           u"[18:09:42] <Me> (private) Bob: hello Bob\r\n"
                                           u"[18:09:43] <Bob> (private) hi\r\n"
                                           u"[18:09:44] <Alice> in public\r\n"
                                           u"[18:09:45] <Me> Alice: addressed in public\r\n"_s);
  THistoryIndex index;
  index.Rebuild(bytes);
  const struct {
    THistoryQuery query;
    std::vector<int32_t> shown;
  } cases[] = {
      {Query({}, u"Alice"_s, true), {0, 1, 2}},
      {Query({}, u"bob"_s, true), {0, 3, 4}},
      {Query({}, u"Alice"_s), {0, 1, 5}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SearchHistory(index, bytes, c.query, Cyrillic, Marks, Cancel).Shown, c.shown)
        << c.query.Nick.toStdString();
}

TEST_F(HistoryFile, FollowsAppendsAndSeesATrim) {
  // A line being written waits for its end; a continuation joins its message.
  QByteArray more = Bytes + Cyrillic.Encode(u"[09:01:00] <Alice> one\r\ntwo\r\n[09:01:"_s);
  ASSERT_TRUE(Index.Extend(more));
  ASSERT_EQ(Index.Count(), 12);
  EXPECT_EQ(Index.KindOf(more, 11), THistoryKind::Continuation);
  EXPECT_EQ(ReadHistoryEntry(Index.EntryBytes(more, 11), true, Cyrillic, Marks).Text, u"two"_s);
  more += Cyrillic.Encode(u"05] <Alice> three\r\n"_s);
  ASSERT_TRUE(Index.Extend(more));
  ASSERT_EQ(Index.Count(), 13);
  EXPECT_EQ(ReadHistoryEntry(Index.EntryBytes(more, 12), false, Cyrillic, Marks).Text, u"three"_s);
  // The chat trims the file at its size limit: lines go from the top.
  const QByteArray trimmed = more.mid(more.indexOf("[18:09:41]"));
  EXPECT_FALSE(Index.Extend(trimmed));
  Index.Rebuild(trimmed);
  EXPECT_EQ(Index.Count(), 11);
  EXPECT_EQ(Index.DateOf(0), QDate()); // before the first marker now kept
}

// The index read backwards a piece at a time, from the end (as the window
// reads it), and grown forwards meanwhile, says of every line what the index
// read at once says, at every piece size: where the pieces meet inside a
// text's lines, a session or a midnight. Until the older pieces are read,
// the lines read so far are read as if the file began there.
TEST(HistoryIndexPieces, ReadBackwardsAndGrownTheyAgreeWithTheWholeIndex) {
  const QByteArray bytes = QByteArrayLiteral("[23:50:00] <Eve> before any marker\r\n"
                                             "14.12.2026 23:00:00 New session started\r\n"
                                             "[23:10:00] <Alice> first\r\nsecond\r\n\r\nthird\r\n"
                                             "[23:59:00] <Bob> text\r\ngoes on\r\nand on\n"
                                             "[00:10:00] <Alice> after midnight\r\nstill\r\n"
                                             "[01:00:00] <Bob> later\r\n"
                                             "15.12.2026 09:00:00 Session finished\r\n"
                                             "\r\n"
                                             "an orphan line\r\n"
                                             "[03:00:00] <Eve> no session restarts\r\n"
                                             "[01:00:00] <Eve> still the 15th\r\n"
                                             "[09:00:00] <Eve> grown\r\nlines\r\n");
  const qsizetype grownAt = bytes.indexOf("[09:00:00] <Eve> grown");
  THistoryIndex whole;
  whole.Rebuild(bytes);
  ASSERT_EQ(whole.Count(), 19);
  EXPECT_EQ(whole.DateOf(whole.Count() - 1), QDate(2026, 12, 15));
  for (int64_t piece = 1; piece <= 80; ++piece) {
    THistoryIndex index;
    index.StartAtEnd(bytes.first(grownAt));
    ASSERT_TRUE(index.IndexOlder(bytes.first(grownAt), piece));
    // The last lines are there at once, the first of them read as if the file began there.
    EXPECT_FALSE(index.Continued(0)) << piece;
    ASSERT_TRUE(index.Extend(bytes, piece));
    while (index.IndexOlder(bytes, piece)) {
    }
    ASSERT_TRUE(index.Complete());
    ASSERT_EQ(index.Count(), whole.Count()) << piece;
    for (qsizetype i = 0; i < whole.Count(); ++i) {
      ASSERT_EQ(index.EntryBytes(bytes, i), whole.EntryBytes(bytes, i)) << piece << " " << i;
      ASSERT_EQ(index.Continued(i), whole.Continued(i)) << piece << " " << i;
      ASSERT_EQ(index.DateOf(i), whole.DateOf(i)) << piece << " " << i;
    }
    EXPECT_EQ(index.EntriesBefore(grownAt), 17);
  }
}

// A session that runs past midnight: its later lines belong to the next day.
TEST(HistoryFileDays, ASessionPastMidnightCountsTheNextDay) {
  const QByteArray bytes = "14.12.2026 23:50:00 New session started\r\n"
                           "[23:59:50] <Alice> late\r\n"
                           "[00:00:10] <Bob> early\r\n"
                           "[11:58:00 PM] <Alice> twelve-hour clock\r\n" // as some locales write it
                           "[12:01:00 AM] <Bob> and past midnight again\r\n"
                           "[12:01:00 AM] <Bob> the same time\r\n";
  THistoryIndex index;
  index.Rebuild(bytes);
  ASSERT_EQ(index.Count(), 6);
  const QDate expected[] = {QDate(2026, 12, 14), QDate(2026, 12, 14), QDate(2026, 12, 15),
                            QDate(2026, 12, 15), QDate(2026, 12, 16), QDate(2026, 12, 16)};
  for (qsizetype i = 0; i < index.Count(); ++i)
    EXPECT_EQ(index.DateOf(i), expected[i]) << i;
}

// The forms of a session's marker the chat writes in the locales it runs
// in, and lines that only look a little like one.
TEST(HistoryFileMarkers, AreKnownInEveryDateForm) {
  const struct {
    const char *Line;
    bool Marker;
    QDate Date;
  } cases[] = {
      {"16.12.2026 18:16:48 New session started", true, QDate(2026, 12, 16)},
      {"16 Dec 2026 18:16:48 New session started", true, QDate(2026, 12, 16)}, // the C locale
      {"2026-12-16 18:16:48 Session finished", true, QDate(2026, 12, 16)},
      {"12/16/26 6:16:48 PM Session finished", true, QDate(2026, 12, 16)},
      {"16 12 2026 18:16:48 no month's name", false, {}},
      {"see 16 Dec 2026 18:16 then", false, {}},
      {"16 Decembrist 2026 18:16:48 too long a name", false, {}},
      {"16 Dec 18:16:48 no year", false, {}},
  };
  for (const auto &c : cases) {
    const QByteArray bytes = QByteArray(c.Line) + "\r\n";
    THistoryIndex index;
    index.Rebuild(bytes);
    ASSERT_EQ(index.Count(), 1);
    EXPECT_EQ(index.KindOf(bytes, 0) == THistoryKind::Marker, c.Marker) << c.Line;
    if (c.Marker) {
      EXPECT_EQ(index.DateOf(0), c.Date) << c.Line;
    }
  }
}

// A stamp with more digits than a clock writes is not a time: it neither
// moves the day nor overflows on the way.
TEST(HistoryFileDays, AStampWithTooManyDigitsIsNoTime) {
  const QByteArray bytes = "14.12.2026 23:50:00 New session started\r\n"
                           "[23:59:50] <Alice> late\r\n"
                           "[05:777777777777777700:00] <Ann> forged\r\n"
                           "[999999999999:00:00] <Ann> forged\r\n"
                           "[23:59:55] <Bob> still the same day\r\n";
  THistoryIndex index;
  index.Rebuild(bytes);
  ASSERT_EQ(index.Count(), 5);
  for (qsizetype i = 0; i < index.Count(); ++i)
    EXPECT_EQ(index.DateOf(i), QDate(2026, 12, 14)) << i;
}

// Whatever the code page makes of the bytes, the search finds what the
// window shows: letters that match regardless of case from outside ASCII,
// letters composed of a letter and a mark, Greek final sigma.
TEST(HistoryFileSearch, FindsWhatTheTextShowsInEveryCodePage) {
  const struct {
    const char16_t *codePage;
    QByteArray line; // the text of a message, as the file has it
    const char16_t *query;
    bool found;
  } cases[] = {
      {u"UTF-8", "5 \xE2\x84\xAA cold", u"5 k", true}, // the Kelvin sign
      {u"UTF-8", "\xC5\xBFo", u"so", true},            // a long s
      {u"UTF-8", "caf\xC3\xA9", u"CAFÉ", true},
      {u"UTF-8", "cafe", u"café", false},
      {u"windows-1258",
       "ca\xCC\xA3"
       "c a\xEC",
       u"á", true},                                              // a letter and a mark read as one
      {u"windows-1253", "\xCB\xCF\xC3\xCF\xD3", u"λογος", true}, // ς and σ fold together
      {u"windows-1253", "\xEB\xEF\xE3\xEF\xF2", u"ΛΟΓΟΣ", true},
      {u"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", u"привет", true},
      {u"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", u"привед", false},
      {u"windows-1252",
       "Stra\xDF"
       "e",
       u"STRAßE", true},
  };
  for (const auto &c : cases) {
    const TCodePage cp{QString::fromUtf16(c.codePage)};
    const QByteArray bytes = "[10:00:00] <Ann> " + c.line + "\r\n";
    THistoryIndex index;
    index.Rebuild(bytes);
    const QString shown = ReadHistoryEntry(index.EntryBytes(bytes, 0), false, cp, {}).Text;
    const std::atomic_bool cancel{false};
    THistoryQuery query;
    query.Text = QString::fromUtf16(c.query);
    const THistoryResult result = SearchHistory(index, bytes, query, cp, {}, cancel);
    EXPECT_EQ(result.Matches.size(), c.found ? 1u : 0u) << shown.toStdString() << " / " << query.Text.toStdString();
  }
}
