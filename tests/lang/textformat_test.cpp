// SPDX-License-Identifier: GPL-3.0-or-later
#include "textformat.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

TEST(FillPlaceholder, FillsOnePlaceholderOrLeavesTheText) {
  const std::tuple<const char16_t *, const char16_t *> cases[] = {
      {u"<%s> entering chat...", u"<Anna> entering chat..."},
      {u"100%% <%s>", u"100% <Anna>"},
      {u"no placeholder", u"no placeholder"},
      {u"<%d> bad", u"<%d> bad"},
      {u"%s and %s", u"%s and %s"},
      {u"trailing %", u"trailing %"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(FillPlaceholder(QString::fromUtf16(text), u"Anna"_s), QString::fromUtf16(expected));
}
