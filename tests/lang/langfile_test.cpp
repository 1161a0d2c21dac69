// SPDX-License-Identifier: GPL-3.0-or-later
#include "langcontrol.h"
#include "langfile.h"
#include "langfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString Lookup(const QString &text, int id, int width = 4) {
  return TLanguageFile::FromData(LangFileBytes(text), width).GetString(id);
}

} // namespace

TEST(LanguageFile, ReadsEntryLinesByTheirRules) {
  struct Case {
    const char16_t *text;
    int id;
    const char16_t *expected;
  };
  const Case cases[] = {
      // separators: none, a space, "=", any run of both
      {u"0005value", 5, u"value"},
      {u"0005 value", 5, u"value"},
      {u"0005=value", 5, u"value"},
      {u"0005 = =  value", 5, u"value"},
      // the id must be exactly four digits
      {u"5 value\r\n005 value", 5, u""},
      {u"0005 five\r\n00050 fifty", 50, u""},
      // indentation: spaces only
      {u"   0005 indented", 5, u"indented"},
      {u"\t0005 tab", 5, u""},
      // comments, even with an id after the ";"
      {u"; 0005 comment", 5, u""},
      {u"  ;0005 comment", 5, u""},
      // quoted values keep their spaces; unquoted ones are trimmed
      {u"0005 \"  spaced  \"", 5, u"  spaced  "},
      {u"0005   spaced \t ", 5, u"spaced"},
      {u"0005 \"say \"\"hi\"\"\"", 5, u"say \"hi\""},
      {u"0005 \"never closed", 5, u"never closed"},
      {u"0005 \"closed\" ignored; tail", 5, u"closed"},
      {u"0005 a;b", 5, u"a;b"},
      // the first line of an id wins, even when empty
      {u"0005\r\n0005 second", 5, u""},
      {u"0005 first\r\n0005 second", 5, u"first"},
      // line ends: only CR LF ends a line; a lone CR ends a value
      {u"0001 one\r\n0002 two", 2, u"two"},
      {u"0005 a\nb", 5, u"a\nb"},
      {u"0005 a\rb", 5, u"a"},
      {u"0005 \"a\rb\"", 5, u"a"},
      {u"0001 x\r\n0005 z", 5, u"z"}, // last line without CR LF, one character
      {u"\r\n\r\n0005 after empty lines", 5, u"after empty lines"},
      {u"0005", 5, u""},
      {u"0005 =  ", 5, u""},
      {u"00", 0, u""}, // shorter than an id at the end of the text
  };
  for (const Case &c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(Lookup(text, c.id), QString::fromUtf16(c.expected)) << text.toStdString();
  }
}

TEST(LanguageFile, IdWidthIsKeptBetweenTwoAndTen) {
  const std::tuple<int, int, const char16_t *> cases[] = {
      {4, 5, u"0005"}, {1, 5, u"05"}, {12, 5, u"0000000005"}, {4, 10000, u"10000"}};
  for (const auto &[width, id, formatted] : cases)
    EXPECT_EQ(TLanguageFile::FromData({}, width).FormatId(id), QString::fromUtf16(formatted)) << width;
  EXPECT_EQ(Lookup(u"10000 big"_s, 10000), QString()); // more digits than the width: never found
  EXPECT_EQ(Lookup(u"05 two"_s, 5, 2), u"two"_s);
}

TEST(LanguageFile, NeedsTheByteOrderMark) {
  EXPECT_EQ(TLanguageFile::FromData("\xFF\xFE", 4).EntryCount(), 0);
  const QByteArray withMark = LangFileBytes(u"0002 Konferenz"_s);
  EXPECT_EQ(TLanguageFile::FromData(withMark, 4).GetString(2), u"Konferenz"_s);
  EXPECT_EQ(TLanguageFile::FromData(withMark.sliced(2), 4).EntryCount(), 0);
  EXPECT_EQ(TLanguageFile::FromData("0002 Konferenz", 4).EntryCount(), 0);
  EXPECT_EQ(TLanguageFile::FromData("\xFE\xFF\x00\x30", 4).EntryCount(), 0); // big-endian mark
  // An odd last byte is ignored.
  EXPECT_EQ(TLanguageFile::FromData(LangFileBytes(u"0002 ab"_s) + 'x', 4).GetString(2), u"ab"_s);
}

TEST(LanguageFile, ReadsFilesAndReportsErrorsOnlyForTheTranslator) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"Deutsch.lng"_s);
  ASSERT_TRUE(WriteFile(path, LangFileBytes(u"; header\r\n\r\n0002 \"Konferenz\"\r\n"_s)));

  const TLanguageFile chat(path, 4);
  EXPECT_EQ(chat.GetString(2), u"Konferenz"_s);
  EXPECT_EQ(chat.FileName(), path);
  EXPECT_TRUE(TLanguageFile::IsUnicodeFile(path));

  const TLanguageFile tool(path, 4, TLangFileAccess::Translator);
  EXPECT_EQ(tool.GetString(2), u"Konferenz"_s);
  EXPECT_TRUE(tool.FileName().isEmpty());
  EXPECT_TRUE(tool.Error().isEmpty());

  const TLanguageFile missing(dir.filePath(u"none.lng"_s), 4, TLangFileAccess::Translator);
  EXPECT_EQ(missing.EntryCount(), 0);
  EXPECT_TRUE(missing.Error().isEmpty());
}

// A file far beyond any language file is refused with a clear word, not
// held in memory; the chat stays in English.
TEST(LanguageFile, AnOversizedFileIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"Huge.lng"_s);
  ASSERT_TRUE(WriteFile(path, LangFileBytes(u"0002 \"Konferenz\"\r\n"_s)));
  QFile file(path);
  ASSERT_TRUE(file.resize(TLanguageFile::MaxFileBytes + 2)); // sparse
  for (const TLangFileAccess access : {TLangFileAccess::Chat, TLangFileAccess::Translator}) {
    const TLanguageFile huge(path, 4, access);
    EXPECT_EQ(huge.EntryCount(), 0);
    EXPECT_TRUE(huge.Error().contains(u"too large"_s)) << huge.Error().toStdString();
  }
  TLangControl lang(dir.path() + u'/');
  EXPECT_FALSE(lang.LoadLanguage(path));
  EXPECT_EQ(lang.GetString(2), u"Conference"_s);
}

// Every id is found, the first line of an id counts, whatever the file's
// length (ids are looked up in an index, not by a scan).
TEST(LanguageFile, LooksUpEveryIdOfALongFile) {
  QString text;
  for (int id = 9999; id >= 0; --id)
    text += u"%1 \"text %2\"\r\n"_s.arg(id, 4, 10, QChar(u'0')).arg(id);
  text += u"0042 \"a later line for 42\"\r\n"_s;
  const TLanguageFile file = TLanguageFile::FromData(LangFileBytes(text), 4);
  EXPECT_EQ(file.EntryCount(), 10001);
  for (int id = 0; id < 10000; ++id)
    ASSERT_EQ(file.GetString(id), u"text %1"_s.arg(id)) << id;
  EXPECT_TRUE(file.GetString(10000).isEmpty());
}

TEST(LanguageFile, TheTranslatorRefusesAFileItCannotWrite) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root may write any file";
  QTemporaryDir dir;
  const QString path = dir.filePath(u"ro.lng"_s);
  ASSERT_TRUE(WriteFile(path, LangFileBytes(u"0002 x"_s)));
  QFile::setPermissions(path, QFile::ReadOwner);
  EXPECT_EQ(TLanguageFile(path, 4).GetString(2), u"x"_s);
  const TLanguageFile tool(path, 4, TLangFileAccess::Translator);
  EXPECT_FALSE(tool.Error().isEmpty());
  EXPECT_EQ(tool.EntryCount(), 0);
}
