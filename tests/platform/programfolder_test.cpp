// SPDX-License-Identifier: GPL-3.0-or-later
#include "programfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ProgramFolder, IsBesideTheProgramInABuildTreeAndUnderShareWhenInstalled) {
  QTemporaryDir root;
  const QString bin = root.filePath(u"bin"_s);
  QDir().mkpath(bin);
  EXPECT_EQ(ProgramFolderFor(bin), bin + u'/'); // nothing anywhere: beside the program

  QDir().mkpath(root.filePath(u"share/quillochat/Language"_s));
  EXPECT_EQ(ProgramFolderFor(bin), root.filePath(u"share/quillochat/"_s));

  QDir().mkpath(bin + u"/Language"_s); // a build tree wins
  EXPECT_EQ(ProgramFolderFor(bin), bin + u'/');
}
