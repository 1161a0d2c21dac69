// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopopener.h"

#include "programsonpath.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <utility>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// What xdg-open is given, and what its status means. The test's xdg-open
// says "no program for it" (3) when it was given exactly the expected
// argument, and "the program failed" (4) otherwise.
TEST(DesktopOpener, GivesXdgOpenOneArgumentAndReadsItsStatus) {
  TProgramsOnPath programs;
  TDesktopOpener opener;
  EXPECT_FALSE(opener.Open(u"https://a.example/"_s)); // no xdg-open at all
  ASSERT_TRUE(
      programs.Add(u"xdg-open"_s, "#!/bin/sh\n[ \"$#\" = 1 ] && [ \"$1\" = \"$EXPECTED\" ] && exit 3\nexit 4\n"));
  const struct {
    QString target, given;
  } cases[] = {
      {u"https://a.example/?q=1&r=$(id)"_s, u"https://a.example/?q=1&r=$(id)"_s}, // no shell between
      {u"/home/u/chat.history"_s, u"/home/u/chat.history"_s},
      {u"-chat.history"_s, u"./-chat.history"_s}, // never an option
      {u"file name with spaces"_s, u"file name with spaces"_s},
  };
  std::optional<std::pair<QString, TOpenFailure>> failed;
  QEventLoop loop;
  QObject::connect(&opener, &TDesktopOpener::Failed, &loop, [&](const QString &shownAs, TOpenFailure why) {
    failed = {shownAs, why};
    loop.quit();
  });
  for (const auto &c : cases) {
    qputenv("EXPECTED", c.given.toUtf8());
    failed.reset();
    ASSERT_TRUE(opener.Open(c.target, u"shown"_s));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // bounded
    loop.exec();
    ASSERT_TRUE(failed) << c.target.toStdString();
    EXPECT_EQ(failed->first, u"shown"_s);
    EXPECT_EQ(failed->second, TOpenFailure::NoHandler) << c.target.toStdString();
  }
  qunsetenv("EXPECTED");
}
