// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "langcontrol.h"
#include "langfixture.h"
#include "languageswitch.h"

#include <QDir>
#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A program folder with a Language/ folder of its own.
class LangFolder : public ::testing::Test {
protected:
  // Declaration order matters: the program path is taken from the folder and the language control
  // is built from that path. Destruction runs the other way, so the control is gone before the
  // temporary folder is removed.
  QTemporaryDir Dir;
  QString Program = Dir.path() + u'/';
  TLangControl Lang{Program};

  void SetUp() override {
    QDir().mkpath(Program + u"Language"_s);
    Lang.UserFolder = Program + u"user/"_s; // none of the test's user's own
  }
  // Returns the full path, which tests compare with the loaded file name or pass on to load. The
  // check is an EXPECT because a gtest ASSERT only compiles in a function returning void.
  QString Add(const QString &name, const QString &text) {
    const QString path = Program + u"Language/"_s + name;
    EXPECT_TRUE(WriteFile(path, LangFileBytes(text)));
    return path;
  }
  // A language file in the user's own folder.
  QString AddOwn(const QString &name, const QString &text) {
    // Made on first use only, so a test that never calls this runs with a user folder that does
    // not exist.
    QDir().mkpath(Lang.UserFolder);
    const QString path = Lang.UserFolder + name;
    EXPECT_TRUE(WriteFile(path, LangFileBytes(text)));
    return path;
  }
};

} // namespace

TEST(DefaultStrings, HoldsTheWholeTable) {
  EXPECT_EQ(DefaultText(0), u"English"_s);
  EXPECT_EQ(DefaultText(1), u"default"_s);
  EXPECT_EQ(DefaultText(109), u"Data send error."_s);
  EXPECT_EQ(DefaultText(128), u"Establishing connection to \"%s\"..."_s);
  EXPECT_EQ(DefaultText(167), u"&Donate via PayPal"_s);
  // Compared with the constant rather than a literal, so the text and the constant cannot drift
  // apart unnoticed.
  EXPECT_TRUE(DefaultText(107).contains(QString::fromLatin1(ProductHomePage)));
  EXPECT_EQ(DefaultText(170), u"Cannot open %s"_s);
  // The count is one past the last id. Ids outside the table on either side give an empty text.
  EXPECT_TRUE(DefaultText(DefaultStringCount).isEmpty());
  EXPECT_TRUE(DefaultText(-1).isEmpty());
}

TEST_F(LangFolder, UsesTheFileWhereItHasATextAndTheTableElsewhere) {
  Add(u"de.lng"_s, u"0000 German\r\n0001 Deutsch\r\n0002 Konferenz\r\n0003\r\n"_s);
  // Adding a file changes nothing by itself: until a load, the built-in table answers.
  EXPECT_EQ(Lang.GetString(2), u"Conference"_s);
  ASSERT_TRUE(Lang.LoadLanguage(u"de.lng"_s)); // a bare name: the language folder
  EXPECT_EQ(Lang.GetString(2), u"Konferenz"_s);
  EXPECT_EQ(Lang.GetString(3), u"Private"_s);       // empty in the file
  EXPECT_EQ(Lang.GetString(165), u"Send"_s);        // missing in the file
  EXPECT_EQ(Lang.GetString(169), DefaultText(169)); // past the ids of older files
  EXPECT_TRUE(Lang.GetString(DefaultStringCount).isEmpty());
  EXPECT_TRUE(Lang.GetString(255).isEmpty());
  // The display name is put together from texts 0 and 1 of the language in use, here "German" and
  // "Deutsch". The built-in table has "English" and "default" there.
  EXPECT_EQ(Lang.DisplayName(), u"German (Deutsch)"_s);
  EXPECT_EQ(Lang.LoadedFileName(), Program + u"Language/de.lng"_s);

  Lang.SelectDefault();
  EXPECT_EQ(Lang.GetString(2), u"Conference"_s);
  EXPECT_EQ(Lang.DisplayName(), u"English (default)"_s);
}

TEST_F(LangFolder, LoadsByPathAndKeepsTheLanguageWhenAFileIsMissing) {
  QTemporaryDir elsewhere;
  const QString path = elsewhere.filePath(u"x.lng"_s);
  ASSERT_TRUE(WriteFile(path, LangFileBytes(u"0002 Elsewhere"_s)));
  ASSERT_TRUE(Lang.LoadLanguage(path)); // a full path is used unchanged
  EXPECT_EQ(Lang.GetString(2), u"Elsewhere"_s);

  // A failed load must leave the language in use untouched, so text 2 still comes from x.lng.
  EXPECT_FALSE(Lang.LoadLanguage(u"missing.lng"_s));
  EXPECT_EQ(Lang.GetString(2), u"Elsewhere"_s);

  Add(u"empty.lng"_s, QString()); // exists but holds nothing: loads
  EXPECT_TRUE(Lang.LoadLanguage(u"empty.lng"_s));
  // The built-in text shows that a successful load replaces the former file whole: nothing of
  // "Elsewhere" shines through.
  EXPECT_EQ(Lang.GetString(2), u"Conference"_s);

  // An empty name means the built-in texts and counts as success, unlike a name that is not found.
  EXPECT_TRUE(Lang.LoadLanguage(QString()));
  EXPECT_TRUE(Lang.LoadedFileName().isEmpty());
}

TEST_F(LangFolder, ListsUsableLanguagesSortedByName) {
  Add(u"a.lng"_s, u"0000 Russian\r\n0001 Русский"_s);
  Add(u"b.lng"_s, u"0000 German\r\n0001 Deutsch"_s);
  Add(u"c.lng"_s, u"0000 Dutch\r\n"_s); // no own name: left out
  Add(u"d.txt"_s, u"0000 Text\r\n0001 Text"_s);
  WriteFile(Program + u"Language/e.lng"_s, "0000 Ansi\r\n0001 Ansi"); // no byte-order mark
  Add(u"f.lng"_s, u"0000 dutch\r\n0001 Nederlands"_s);                // sorted as read, not by code
  QStringList files, names;
  Lang.GetLanguages(files, names);
  // The built-in entry stands first, outside the sorting: by name, English would fall between
  // dutch and German. By character code "dutch" would come last, as lower-case letters follow all
  // capitals.
  EXPECT_EQ(names, (QStringList{u"English (default)"_s, u"dutch (Nederlands)"_s, u"German (Deutsch)"_s,
                                u"Russian (Русский)"_s}));
  // The two lists run in parallel, and an empty file name stands for the built-in texts.
  EXPECT_EQ(files, (QStringList{QString(), Program + u"Language/f.lng"_s, Program + u"Language/b.lng"_s,
                                Program + u"Language/a.lng"_s}));
}

// The user's own languages come first, and one of them stands in for a
// shipped file of the same name, in the list and when the stored name loads.
TEST_F(LangFolder, TheUsersOwnLanguagesComeFirst) {
  Add(u"German.lng"_s, u"0000 German\r\n0001 Deutsch\r\n0002 Konferenz"_s);
  Add(u"French.lng"_s, u"0000 French\r\n0001 Français"_s);
  const QString ownGerman = AddOwn(u"German.lng"_s, u"0000 German\r\n0001 Deutsch (mine)\r\n0002 Runde"_s);
  const QString basque = AddOwn(u"Basque.lng"_s, u"0000 Basque\r\n0001 Euskara"_s);
  QStringList files, names;
  Lang.GetLanguages(files, names);
  // Each group is sorted by itself, so the user's German precedes the shipped French. The shipped
  // German.lng is hidden, which leaves four entries instead of five.
  EXPECT_EQ(names, (QStringList{u"English (default)"_s, u"Basque (Euskara)"_s, u"German (Deutsch (mine))"_s,
                                u"French (Français)"_s}));
  EXPECT_EQ(files, (QStringList{QString(), basque, ownGerman, Program + u"Language/French.lng"_s}));
  ASSERT_TRUE(Lang.LoadLanguage(u"German.lng"_s));
  EXPECT_EQ(Lang.LoadedFileName(), ownGerman);
  // Only text 2 tells the two files apart here: "Runde" is the user's, "Konferenz" the shipped
  // one.
  EXPECT_EQ(Lang.GetString(2), u"Runde"_s);
  ASSERT_TRUE(Lang.LoadLanguage(u"French.lng"_s));
  EXPECT_EQ(Lang.LoadedFileName(), Program + u"Language/French.lng"_s);
}

TEST(LangControl, TheUsersFolderFollowsXdgDataHome) {
  qputenv("XDG_DATA_HOME", "/tmp/quillo-data-home");
  // An EXPECT lets the test go on after a mismatch, so the variable, which is shared by the whole
  // process, is still cleared below.
  EXPECT_EQ(UserLanguageFolder(), u"/tmp/quillo-data-home/quillochat/Language/"_s);
  qunsetenv("XDG_DATA_HOME");
}

TEST(LangControl, WithoutALanguageFolderListsTheDefaultOnly) {
  const QString program = u"/nonexistent-quillo/"_s;
  TLangControl lang(program);
  // Without this, languages installed for whoever runs the test could turn up in the list.
  lang.UserFolder = program + u"user/"_s;
  QStringList files, names;
  lang.GetLanguages(files, names);
  EXPECT_EQ(names, QStringList{u"English (default)"_s});
  EXPECT_EQ(files, QStringList{QString()});
}

TEST_F(LangFolder, StartUpLoadsTheStoredLanguageAndEmptiesTheSetting) {
  Add(u"de.lng"_s, u"0002 Konferenz"_s);
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  config.SetStr(ChatCfg::language_file_name, u"de.lng"_s);
  StartLanguage(config, Lang);
  EXPECT_EQ(Lang.GetString(2), u"Konferenz"_s);
  EXPECT_TRUE(config.GetStr(ChatCfg::language_file_name).isEmpty());

  config.SetStr(ChatCfg::language_file_name, u"gone.lng"_s);
  // A fresh control is needed: the first still holds de.lng, and a failed load keeps the language,
  // so it could not show the fall back to the built-in texts.
  TLangControl other(Program);
  StartLanguage(config, other);
  EXPECT_EQ(other.GetString(2), u"Conference"_s);
  EXPECT_TRUE(config.GetStr(ChatCfg::language_file_name).isEmpty());
}

TEST_F(LangFolder, ApplyingTheSameFileTwiceWritesNothingTheSecondTime) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s));
  int writes = 0;
  const auto write = [&writes] { ++writes; };
  ASSERT_TRUE(Lang.LoadLanguage(Add(u"de.lng"_s, u"0000 German\r\n0001 Deutsch"_s)));
  EXPECT_TRUE(ApplyLanguage(config, Lang, write));
  // Loaded by full path but stored as a bare name, which a later load looks up in the language
  // folders again.
  EXPECT_EQ(config.GetStr(ChatCfg::language_file_name), u"de.lng"_s);
  EXPECT_FALSE(ApplyLanguage(config, Lang, write));
  EXPECT_EQ(writes, 1);
  // The built-in texts are written every time.
  Lang.SelectDefault();
  EXPECT_TRUE(ApplyLanguage(config, Lang, write));
  EXPECT_TRUE(ApplyLanguage(config, Lang, write));
  // One write for the file and two for the built-in texts.
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(config.GetStr(ChatCfg::language_file_name), QString());
}

TEST_F(LangFolder, TheLanguagePageSelectsAndStoresByPosition) {
  const QString de = Add(u"de.lng"_s, u"0000 German\r\n0001 Deutsch"_s);
  const QString ru = Add(u"ru.lng"_s, u"0000 Russian\r\n0001 Русский"_s);
  QStringList files, names;
  Lang.GetLanguages(files, names);
  EXPECT_EQ(CurrentLanguageEntry(Lang, files), 0); // the built-in texts
  Lang.LoadLanguage(ru);
  // Positions follow the sorted list: 0 is built in, 1 German, 2 Russian.
  EXPECT_EQ(CurrentLanguageEntry(Lang, files), 2);
  EXPECT_EQ(CurrentLanguageEntry(Lang, {QString(), de}), -1); // the loaded file is not on offer

  // The position and the shown name must agree. Below, position 1 with the Russian name does not
  // match, as German stands there.
  SelectLanguageEntry(Lang, 1, u"German (Deutsch)"_s);
  EXPECT_EQ(Lang.LoadedFileName(), de);
  // The list changed since it was shown, or nothing is selected: the built-in texts.
  SelectLanguageEntry(Lang, 1, u"Russian (Русский)"_s);
  EXPECT_EQ(Lang.LoadedFileName(), QString());
  // Loads a file again first, since otherwise the check after the next call would pass even if
  // that call did nothing.
  Lang.LoadLanguage(de);
  SelectLanguageEntry(Lang, -1, QString());
  EXPECT_EQ(Lang.LoadedFileName(), QString());
}

TEST_F(LangFolder, TheMenuChecksTheFirstEntryOfTheSameName) {
  Add(u"a.lng"_s, u"0000 German\r\n0001 Deutsch"_s);
  const QString second = Add(u"b.lng"_s, u"0000 German\r\n0001 Deutsch\r\n0002 Konferenz"_s);
  QStringList files, names;
  Lang.GetLanguages(files, names);
  // The built-in entry and both Germans: files with equal display names are all listed.
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(CheckedLanguageEntry(Lang, names), 0);
  Lang.LoadLanguage(second);
  // Only names are compared, so with b.lng loaded the check mark still lands on entry 1, the first
  // "German (Deutsch)".
  EXPECT_EQ(CheckedLanguageEntry(Lang, names), 1);
}
