// SPDX-License-Identifier: GPL-3.0-or-later
#include "plaintext.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A tooltip made of outside text reads back as that text, markup and
// entities included, for a screen reader; other tooltips stay as they are.
TEST(PlainToolTip, ReadsBackAsTheTextItWasMadeOf) {
  for (const QString &text :
       {u"Insert emoticon"_s, u"<b>bold</b> & \"quoted\" &amp;"_s, u"two\nlines"_s, u"&lt;already escaped&gt;"_s}) {
    const QString tip = PlainToolTip(text);
    EXPECT_NE(tip, text);
    EXPECT_EQ(PlainToolTipText(tip), text);
  }
  EXPECT_EQ(PlainToolTipText(u"(Ctrl+Enter)"_s), u"(Ctrl+Enter)"_s);
  EXPECT_EQ(PlainToolTipText(QString()), QString());
}
