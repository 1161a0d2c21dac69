// SPDX-License-Identifier: GPL-3.0-or-later
#include "autorun.h"

#include "qtgtest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Autorun, WritesAndRemovesTheAutostartEntry) {
  QTemporaryDir dir;
  EXPECT_FALSE(IsAutorunEnabled(dir.path()));
  EXPECT_TRUE(DisableAutorun(dir.path())); // nothing to remove is no error
  ASSERT_TRUE(EnableAutorun(u"/opt/Quillo Chat/bin/QuilloChat"_s, dir.path()));
  EXPECT_TRUE(IsAutorunEnabled(dir.path()));
  QFile entry(dir.filePath(u"autostart/QuilloChat.desktop"_s));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray text = entry.readAll();
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("\nExec=\"/opt/Quillo Chat/bin/QuilloChat\" /minimized\n"));
  // The icon the package installs, the window it opens, and on KDE after the panel with its tray.
  EXPECT_TRUE(text.contains("\nIcon=org.example.QuilloChat\n"));
  EXPECT_TRUE(text.contains("\nStartupWMClass=QuilloChat\n"));
  EXPECT_TRUE(text.contains("\nX-KDE-autostart-after=panel\n"));
  EXPECT_TRUE(DisableAutorun(dir.path()));
  EXPECT_FALSE(IsAutorunEnabled(dir.path()));
}

TEST(Autorun, QuotesThePathForExec) {
  EXPECT_EQ(QuoteForExec(u"/a b/c"_s), u"\"/a b/c\""_s);
  EXPECT_EQ(QuoteForExec(u"/a\"$`\\%/x"_s), u"\"/a\\\"\\$\\`\\\\%%/x\""_s);
}
