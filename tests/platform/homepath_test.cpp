// SPDX-License-Identifier: GPL-3.0-or-later
#include "homepath.h"

#include <QDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

#include <pwd.h>

using namespace Qt::StringLiterals;

TEST(HomePath, ALeadingTildeIsExpandedAsAShellDoes) {
  const QString home = QDir::homePath();
  const passwd *root = ::getpwnam("root");
  ASSERT_NE(root, nullptr);
  const QString rootHome = QString::fromLocal8Bit(root->pw_dir);
  const struct {
    QString typed, expanded;
  } cases[] = {
      {u"~"_s, home},
      {u"~/"_s, home + u"/"_s},
      {u"~/Documents/chat.history"_s, home + u"/Documents/chat.history"_s},
      {u"~root/chat.history"_s, rootHome + u"/chat.history"_s},
      {u"~root"_s, rootHome},
      // As a shell leaves them: an unknown user, a tilde not in front.
      {u"~nobody-of-that-name/x"_s, u"~nobody-of-that-name/x"_s},
      {u"/tmp/~/x"_s, u"/tmp/~/x"_s},
      {u"notes~"_s, u"notes~"_s},
      {u" ~/x"_s, u" ~/x"_s},
      {QString(), QString()},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ExpandHome(c.typed), c.expanded) << c.typed.toStdString();
}
