// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtfiles.h"
#include "defaultstrings.h"
#include "translationtemplate.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks how a template's text is taken apart into entries and the comments that explain them. The
// first test splits single lines into id and remainder and unquotes the remainder. The next ones
// load small templates from bytes, where entries keep their order and a comment is looked up by id
// from the lines above the entry. The last one loads the template from disk and holds it against
// the program's own default texts.
TEST(TranslationTemplate, SplitsEntryLines) {
  struct Case {
    const char16_t *line;
    const char16_t *id;
    const char16_t *original; // UnquoteText of the remainder
  };
  // Leading spaces are skipped, the id must start with a digit, and the first space ends it.
  // Unquoting drops an opening quote even without a partner, but a closing one only if the text
  // was opened with a quote. Doubled quotes inside stay doubled.
  const Case cases[] = {
      {u"   0042   \"Hello world\"", u"0042", u"Hello world"},
      {u"0042", u"", u""}, // no space: not an entry
      {u"0042 ", u"0042", u""},
      {u"0042\tText", u"", u""}, // a tab does not end the id
      {u"0042\tText more", u"0042\tText", u"more"},
      {u"0042 \"open only", u"0042", u"open only"},
      {u"0042 closed only\"", u"0042", u"closed only\""},
      {u"0042 \"", u"0042", u""},
      {u"0042 \"say \"\"hi\"\"\"", u"0042", u"say \"\"hi\"\""},
      {u"0042 \"  kept  \"", u"0042", u"  kept  "},
      {u"x0042 text", u"", u""},
      {u"; 0042 comment", u"", u""},
  };
  for (const Case &c : cases) {
    const auto [id, remainder] = TTranslationTemplate::SplitEntryId(QString::fromUtf16(c.line));
    EXPECT_EQ(id, QString::fromUtf16(c.id)) << QString::fromUtf16(c.line).toStdString();
    // An empty id means the line is no entry, so its remainder is not looked at.
    if (!id.isEmpty()) {
      EXPECT_EQ(TTranslationTemplate::UnquoteText(remainder), QString::fromUtf16(c.original))
          << QString::fromUtf16(c.line).toStdString();
    }
  }
}

TEST(TranslationTemplate, ReadsEntriesAndFindsTheirComments) {
  TTranslationTemplate t;
  // Mixes CRLF, LF and a lone CR, each of which ends a line. The line "0004" has no space after
  // the id and gives no entry.
  t.LoadFromData("; about A\r\n"
                 "0001 \"A\"\r\n"
                 "\r\n"
                 "; about B and C\n"
                 ";   second line  \n"
                 "0002 \"B\"\r"
                 "0003 C\n"
                 "other line\n"
                 "0001 duplicate\n"
                 "0004\n",
                 u"windows-1252"_s);
  // A repeated id is kept as a second entry rather than merged or dropped.
  EXPECT_EQ(t.Entries(),
            (QList<TTemplateEntry>{
                {u"0001"_s, u"A"_s}, {u"0002"_s, u"B"_s}, {u"0003"_s, u"C"_s}, {u"0001"_s, u"duplicate"_s}}));
  // For a repeated id the first entry counts; the second one lies below the block about B and C.
  EXPECT_EQ(t.Comment(u"0001"_s), QStringList{u" about A"_s});
  // The semicolon and trailing spaces go, but the spaces after the semicolon stay.
  const QStringList bc{u" about B and C"_s, u"   second line"_s};
  EXPECT_EQ(t.Comment(u"0002"_s), bc);
  EXPECT_EQ(t.Comment(u"0003"_s), bc);
  EXPECT_EQ(t.Comment(u"9999"_s), bc); // not there: the block above the end
}

TEST(TranslationTemplate, CommentBlocksEndAtBlankAndDigitLines) {
  TTranslationTemplate t;
  t.LoadFromData("; only line\n"
                 "0001 first\n"
                 "0002 second\n"
                 "0003 x\n"
                 "not a comment\n"
                 "; tail\n"
                 "0004 y\n",
                 u"windows-1252"_s);
  EXPECT_EQ(t.Comment(u"0001"_s), QStringList{u" only line"_s}); // a block on the first line
  EXPECT_EQ(t.Comment(u"0002"_s), QStringList{u" only line"_s}); // nearest block above
  // Other lines inside a block are shown without their first character.
  EXPECT_EQ(t.Comment(u"0004"_s), (QStringList{u"ot a comment"_s, u" tail"_s}));
  TTranslationTemplate none;
  none.LoadFromData("0001 a\n", u"windows-1252"_s);
  EXPECT_TRUE(none.Comment(u"0001"_s).isEmpty());
}

TEST(TranslationTemplate, ReadsUtf8OrTheCodePage) {
  // Literals are split after an escape where the next character would be read as part of it, such
  // as the "e" after \x9f. The case with a NUL gives its length, as the constructor would
  // otherwise stop there.
  const std::tuple<QByteArray, const char *, QString> cases[] = {
      {QByteArray("0001 Gr\xc3\xbc\xc3\x9f"
                  "e"),
       "windows-1252", u"Grüße"_s}, // UTF-8
      {QByteArray("\xef\xbb\xbf"
                  "0001 \xc3\xbc"),
       "windows-1252", u"ü"_s}, // with a mark
      {QByteArray("0001 Gr\xfc\xdf"
                  "e"),
       "windows-1252", u"Grüße"_s}, // not UTF-8
      {QByteArray("0001 \xcf\xf0\xe8\xe2\xe5\xf2"), "windows-1251", u"Привет"_s},
      {QByteArray("0001 cut\0"
                  "0002 after",
                  20),
       "windows-1252", u"cut"_s}, // NUL ends the text
  };
  for (const auto &[bytes, codepage, original] : cases) {
    TTranslationTemplate t;
    t.LoadFromData(bytes, QString::fromLatin1(codepage));
    // Guards the index below; the bytes are shown in hex, since some are not valid UTF-8.
    ASSERT_EQ(t.Entries().size(), 1) << bytes.toHex().constData();
    EXPECT_EQ(t.Entries()[0].Original, original);
  }
}

TEST(TranslationTemplate, TheShippedTemplateHoldsEveryTextWithAComment) {
  TTranslationTemplate t;
  QString error;
  ASSERT_TRUE(t.Load(BuiltFile(u"quillochat.stt"_s), u"windows-1252"_s, &error)) << error.toStdString();
  // Must hold before the loop, which uses the text's number as the entry's index.
  ASSERT_EQ(t.Entries().size(), DefaultStringCount);
  for (int id = 0; id < DefaultStringCount; ++id) {
    const TTemplateEntry &entry = t.Entries()[id];
    // Ids run without gaps from zero, padded to four digits: 7 becomes "0007".
    EXPECT_EQ(entry.Id, QString::number(id).rightJustified(4, u'0'));
    // Ties the template to the built-in texts, so a change to one without the other fails here.
    EXPECT_EQ(entry.Original, DefaultText(id)) << id;
    EXPECT_FALSE(t.Comment(entry.Id).isEmpty()) << id;
  }
  // A file that cannot be opened gives false and a message for the user.
  EXPECT_FALSE(t.Load(u"/nonexistent/x.stt"_s, u"windows-1252"_s, &error));
  EXPECT_FALSE(error.isEmpty());
}
