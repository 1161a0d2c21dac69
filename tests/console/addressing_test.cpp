// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressing.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Addressing, AClickPutsTheNickInFront) {
  const auto present = [](const QString &nick) { return nick == u"Bob" || nick == u"Anna"; };
  struct Case {
    const char16_t *text;
    int caret, selection;
    const char16_t *result;
    int newCaret, newSelection;
  };
  const Case cases[] = {
      {u"Bob: hello", 10, 0, u"Anna: hello", 11, 0},
      {u"Bob: hello", 7, 2, u"Anna: hello", 8, 2}, // the caret keeps its distance from the end
      {u"Bob: hello", 2, 0, u"Anna: hello", 6, 0}, // never inside the new address
      {u"ftp: x", 6, 0, u"Anna: ftp: x", 12, 0},
      {u"Carl: hi", 8, 0, u"Anna: Carl: hi", 14, 0}, // Carl is not present
      {u"hello", 0, 5, u"Anna: hello", 6, 5},
      {u"", 0, 0, u"Anna: ", 6, 0},
  };
  for (const Case &c : cases) {
    const TEditorState out = AddressContact({QString::fromUtf16(c.text), c.caret, c.selection}, u"Anna"_s, present);
    EXPECT_EQ(out.Text, QString::fromUtf16(c.result)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(out.Caret, c.newCaret) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(out.SelectionLength, c.newSelection) << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(Addressing, AModifiedClickQuotesTheNickAtTheCaret) {
  TEditorState out = QuoteContact({u"hi  there"_s, 3, 0}, u"Anna"_s);
  EXPECT_EQ(out.Text, u"hi \"Anna\" there"_s);
  EXPECT_EQ(out.Caret, 9);
  out = QuoteContact({u"hi you"_s, 3, 3}, u"Anna"_s);
  EXPECT_EQ(out.Text, u"hi \"Anna\""_s);
}
