// SPDX-License-Identifier: GPL-3.0-or-later
#include "langfile.h"
#include "languagefilewriter.h"
#include "testfiles.h"
#include "translationrows.h"
#include "translationtemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how a translation becomes a language file and how such a file comes back into the
// translator's rows. The first tests work on values in memory: rows and a header are composed to
// bytes, read again through the chat's reader, and matched to template rows by id. The fixture
// tests then write real files in a temporary folder. There the writer's two questions are answered
// from fixture fields, and each question is recorded so that a test can compare what was asked.
const TLanguageFileHeader Header{u"German"_s, u"https://example.org/"_s, u"15.12.26"_s, u"Anna"_s,
                                 u"Berg"_s,   u"anna@example.org"_s};

} // namespace

TEST(LanguageFileWriter, WritesTheHeaderAndOneQuotedLinePerTranslation) {
  const QList<TTranslationRow> rows = {
      {u"0000"_s, u"English"_s, u"German"_s},
      {u"0001"_s, u"default"_s, u"Deutsch"_s},
      {u"0002"_s, u"Conference"_s, QString()},          // untranslated: left out
      {u"0003"_s, u"Private"_s, u"   "_s},              // spaces only: left out
      {u" 0004"_s, u"Choose"_s, u"  Wähle  "_s},        // id and text trimmed
      {u"0005"_s, u"Say \"hi\""_s, u"Sag \"hallo\""_s}, // quotes doubled
      {u"42"_s, u"Odd id"_s, u"Ungerade"_s},            // written as the template has it
  };
  // Of the seven rows five come out, in the order given: 0002 and 0003 have no text left after
  // trimming. Header lines and entries end in CRLF, and an empty line parts them.
  const QString expected = u"; German translation for Quillo Chat\r\n"
                           "; https://example.org/\r\n"
                           "; Creation date: 15.12.26\r\n"
                           "; Translator: Anna Berg\r\n"
                           "; anna@example.org\r\n"
                           "; ------------------------------\r\n"
                           "\r\n"
                           "0000 \"German\"\r\n"
                           "0001 \"Deutsch\"\r\n"
                           "0004 \"Wähle\"\r\n"
                           "0005 \"Sag \"\"hallo\"\"\"\r\n"
                           "42 \"Ungerade\"\r\n"_s;
  // Compares whole byte arrays, so encoding, line ends and order count as much as the words.
  EXPECT_EQ(ComposeLanguageFile(Header, rows), Utf16File(expected));

  // The chat's reader gets back what the translator typed; an id that is
  // not four digits is not found again.
  const TLanguageFile file = TLanguageFile::FromData(ComposeLanguageFile(Header, rows), 4);
  // The quotes doubled on writing come back single, so a round trip keeps the text.
  EXPECT_EQ(file.GetString(5), u"Sag \"hallo\""_s);
  EXPECT_EQ(file.GetString(4), u"Wähle"_s);
  EXPECT_EQ(file.GetString(42), QString());
}

TEST(LanguageFileWriter, AnEmptyTargetLanguageLeavesTheFirstLineWithoutIt) {
  // A copy, because the shared header is const and other tests rely on its values.
  TLanguageFileHeader header = Header;
  header.TargetLanguage.clear();
  const QByteArray bytes = ComposeLanguageFile(header, {});
  // The spaces on both sides of the missing name stay, hence two in a row after the semicolon.
  EXPECT_TRUE(bytes.startsWith(Utf16File(u";  translation for Quillo Chat\r\n"_s)));
}

TEST(TranslationRows, LoadingAFileFillsTheRowsOfItsIds) {
  TTranslationTemplate source;
  source.LoadFromData("0000 \"English\"\n0001 \"default\"\n0002 \"Conference\"\n42 \"Odd\"\n0099 \"Far\"\n",
                      u"windows-1252"_s);
  QList<TTranslationRow> rows = RowsFromTemplate(source);
  // Stops here on a wrong count, since the lines below index up to row 4.
  ASSERT_EQ(rows.size(), 5);
  // Old text in a row, to show that the file's text replaces it.
  rows[2].Translation = u"stale"_s;
  const TLanguageFile file = TLanguageFile::FromData(
      Utf16File(u"0001 \"Deutsch\"\r\n0002 \"Konferenz\"\r\n42 \"x\"\r\n0099 \"Weit\"\r\n"_s), 4);
  // With five rows the ids 0 to 4 are within reach, so 0001 and 0002 find their rows while 0099
  // does not.
  ApplyLanguageFile(rows, file);
  EXPECT_EQ(rows[0].Translation, QString()); // the file has no text 0
  EXPECT_EQ(rows[1].Translation, u"Deutsch"_s);
  EXPECT_EQ(rows[2].Translation, u"Konferenz"_s);
  EXPECT_EQ(rows[3].Translation, QString()); // "42" is not the file's form of an id
  EXPECT_EQ(rows[4].Translation, QString()); // 99 lies beyond the rows counted
}

// Text 0 wins over the path. Otherwise the file name loses its last suffix, is trimmed and gets a
// capital: "my.german.lng" gives "My.german", and ".lng" leaves nothing.
TEST(TranslationRows, TheTargetLanguageComesFromTextZeroOrTheFileName) {
  const TLanguageFile named = TLanguageFile::FromData(Utf16File(u"0000 \"Deutsch\"\r\n"_s), 4);
  const TLanguageFile unnamed = TLanguageFile::FromData(Utf16File(u"0002 \"Konferenz\"\r\n"_s), 4);
  const struct {
    const TLanguageFile *File;
    QString Path, Expected;
  } cases[] = {
      {&named, u"/tmp/whatever.lng"_s, u"Deutsch"_s},  {&unnamed, u"/tmp/german.lng"_s, u"German"_s},
      {&unnamed, u"/tmp/ german .lng"_s, u"German"_s}, {&unnamed, u"/tmp/my.german.lng"_s, u"My.german"_s},
      {&unnamed, u"/tmp/über.lng"_s, u"über"_s}, // only a..z are raised
      {&unnamed, u"/tmp/.lng"_s, QString()},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TargetLanguageOf(*c.File, c.Path), c.Expected) << c.Path.toStdString();
}

TEST(TranslationRows, TheProposedOutputNameLowersOnlyLettersAToZ) {
  EXPECT_EQ(ProposedOutputName(u"German"_s), u"german"_s);
  // The accented capitals stay as they are while S, P, A, O and L are lowered.
  EXPECT_EQ(ProposedOutputName(u"ÉSPAÑOL"_s), u"ÉspaÑol"_s);
}

// GoogleTest builds a new fixture for each test, so folder, record and answers start afresh.
class LanguageFileWrite : public testing::Test {
protected:
  QTemporaryDir Dir;
  // Must stay below Dir: members are initialised in the order of their declaration, and this one
  // asks Dir for its path.
  QString Path = Dir.filePath(u"german.lng"_s);
  QStringList Asked;
  // How many times the retry question is answered with yes.
  int RetriesLeft = 0;
  bool Overwrite = true;
  TLanguageFileWriter Writer;

  void SetUp() override {
    // Captures the fixture, not the answer, so a test can change Overwrite after SetUp.
    Writer.ConfirmOverwrite = [this](const QString &name) {
      Asked << u"overwrite "_s + name;
      return Overwrite;
    };
    Writer.RetryAfterError = [this](const QString &name) {
      Asked << u"retry "_s + name;
      // The old value is compared before it drops: starting at 1, the first call says yes and the
      // second no.
      return RetriesLeft-- > 0;
    };
  }
};

TEST_F(LanguageFileWrite, ANewFileIsWrittenWithoutAQuestion) {
  EXPECT_EQ(Writer.Write(Path, "new", true), TWriteOutcome::Written);
  EXPECT_EQ(ReadAll(Path), "new");
  EXPECT_TRUE(Asked.isEmpty());
  // No file with the added suffix may remain beside the finished one.
  EXPECT_FALSE(QFile::exists(Path + u".output"_s));
}

TEST_F(LanguageFileWrite, NoToTheOverwriteQuestionKeepsTheFileAndLeavesNothingBehind) {
  ASSERT_TRUE(WriteAll(Path, "old"));
  Overwrite = false;
  EXPECT_EQ(Writer.Write(Path, "new", true), TWriteOutcome::Declined);
  EXPECT_EQ(ReadAll(Path), "old");
  // The question carries the bare file name, without its folder.
  EXPECT_EQ(Asked, QStringList{u"overwrite german.lng"_s});
  // Lists the whole folder, so a leftover under any name would show.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{u"german.lng"_s});

  // Overwrite is still false here, so the write below succeeds only if the question is skipped.
  Asked.clear();
  EXPECT_EQ(Writer.Write(Path, "new", false), TWriteOutcome::Written); // no confirmation asked for
  EXPECT_EQ(ReadAll(Path), "new");
  EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(LanguageFileWrite, AFailedWriteAsksUntilItWorksOrTheUserGivesUp) {
  const QString missing = Dir.filePath(u"later/german.lng"_s); // the folder is not there yet
  // One yes: the first attempt fails and asks, the second fails and asks again, and the no ends it
  // as cancelled.
  RetriesLeft = 1;
  EXPECT_EQ(Writer.Write(missing, "new", true), TWriteOutcome::Cancelled);
  EXPECT_EQ(Asked, (QStringList{u"retry german.lng"_s, u"retry german.lng"_s}));

  // The user makes room and tries again: the second attempt writes.
  Asked.clear();
  // Creates the folder and says yes. Should the writer ask once more, mkdir fails on the existing
  // folder and returns false, so the test cannot loop forever.
  Writer.RetryAfterError = [&](const QString &) { return QDir(Dir.path()).mkdir(u"later"_s); };
  EXPECT_EQ(Writer.Write(missing, "new", true), TWriteOutcome::Written);
  EXPECT_EQ(ReadAll(missing), "new");
  EXPECT_FALSE(QFile::exists(missing + u".output"_s));
  // A path of nothing but spaces counts as no path.
  EXPECT_EQ(Writer.Write(u"  "_s, "new", true), TWriteOutcome::NoPath);
}
