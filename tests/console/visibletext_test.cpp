// SPDX-License-Identifier: GPL-3.0-or-later
#include "visibletext.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A nick shows every control and every line break it holds, never acts on
// them.
TEST(VisibleText, ANickShowsWhatItHolds) {
  const struct {
    QString Nick, Shown;
  } cases[] = {
      {u"Eve\x1b[2K"_s, u"Eve^[[2K"_s},
      {u"a\rb\nc\x7f"_s, u"a^Mb^Jc^?"_s},
      {u"c1\u0085\u009b"_s, u"c1\ufffd\ufffd"_s},
      {u"ls\u2028ps\u2029"_s, u"ls\ufffdps\ufffd"_s},
      {u"\ufdd0frame\ufdd1\ufffc"_s, u"\ufffdframe\ufffd\ufffd"_s},
      {u"Zoë"_s, u"Zoë"_s},
  };
  for (const auto &c : cases)
    EXPECT_EQ(VisibleControls(c.Nick), c.Shown) << c.Nick.toStdString();
}

// A text's lines: split at every character that breaks a line, CR LF once.
TEST(VisibleText, ATextSplitsAtEveryLineBreak) {
  EXPECT_EQ(TextLines(u"a\r\nb\rc\nd\ve\ff\u0085g\u2028h\u2029i"_s),
            (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s}));
  EXPECT_EQ(TextLines(u"x\ufdd0y\ufffc"_s), QStringList{u"x\ufffdy\ufffd"_s});
  EXPECT_EQ(OneLine(u"a\u2028b"_s), u"a\u21b5b"_s);
}

// A text that turns text round is isolated so that it turns nothing beside
// it: whatever it left open is closed, a closing of its own that closes
// nothing is dropped; a text without such characters stays as it is.
TEST(VisibleText, WhatATextTurnsRoundEndsWithIt) {
  constexpr char16_t Fsi = 0x2068, Pdi = 0x2069;
  const struct {
    QString Text, Shown;
  } cases[] = {
      {u"plain"_s, u"plain"_s},
      {u"evil\u202e"_s, QString(QChar(Fsi)) + u"evil\u202e"_s + QChar(Pdi)},
      {u"a\u2069\u202eb"_s, QString(QChar(Fsi)) + u"a\u202eb"_s + QChar(Pdi)},
      {u"\u2067x"_s, QString(QChar(Fsi)) + u"\u2067x"_s + QChar(Pdi) + QChar(Pdi)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Isolated(c.Text), c.Shown) << c.Text.toStdString();
}
