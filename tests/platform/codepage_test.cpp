// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CodePage, ConvertsBothWays) {
  struct Case {
    const char *codepage;
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"windows-1252", u"Grüße €"_s,
       QByteArray("Gr\xfc\xdf"
                  "e \x80")},
      {"windows-1251", u"Привет"_s, QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")},
      {"windows-1250", u"Łódź"_s, QByteArray("\xa3\xf3\x64\x9f")},
      {"windows-1253", u"Ωμέγα"_s, QByteArray("\xd9\xec\xdd\xe3\xe1")},
      {"windows-874", u"ไทย"_s, QByteArray("\xe4\xb7\xc2")},
      {"windows-1252", u"a\0b"_s, QByteArray("a\0b", 3)},
  };
  for (const Case &c : cases) {
    TCodePage cp(QString::fromLatin1(c.codepage));
    EXPECT_EQ(cp.Encode(c.text), c.bytes) << c.codepage;
    EXPECT_EQ(cp.Decode(c.bytes), c.text) << c.codepage;
  }
}

TEST(CodePage, CharactersItCannotHoldBecomeQuestionMarks) {
  TCodePage cp(u"windows-1252"_s);
  EXPECT_EQ(cp.Encode(u"a Привет 😀 b"_s), QByteArray("a ?????? ? b"));
  TCodePage cyrillic(u"windows-1251"_s);
  EXPECT_EQ(cyrillic.Encode(u"ü"_s), QByteArray("?"));
}

TEST(CodePage, BytesThatAreNotTextReadAsTheReplacementCharacter) {
  struct Case {
    const char *codepage;
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {"windows-1252", QByteArray("a\x81\x8d\x8f\x90\x9d"), u"a\ufffd\ufffd\ufffd\ufffd\ufffd"_s},
      {"windows-1251", QByteArray("\xcf\x98"), u"П\ufffd"_s},
      {"UTF-8", QByteArray("ok \xff \xe2\x82 \xf0\x9f\x98\x80"), u"ok \ufffd \ufffd\ufffd 😀"_s},
      {"UTF-8", QByteArray("cut \xf0\x9f"), u"cut \ufffd\ufffd"_s},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TCodePage(QString::fromLatin1(c.codepage)).Decode(c.bytes), c.text) << c.codepage;
  // A character of an undefined byte's number is still written as that byte.
  EXPECT_EQ(TCodePage(u"windows-1252"_s).Encode(u"\u0081"_s), QByteArray("\x81"));
}

// Hebrew and Vietnamese compose letters with marks, so only the code pages
// without combining marks map byte for byte.
TEST(CodePage, EveryDefinedByteSurvivesARoundTrip) {
  for (const char *name : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                           "windows-1256", "windows-1257", "windows-874"}) {
    TCodePage cp(QString::fromLatin1(name));
    QByteArray defined;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      if (cp.Decode(QByteArrayView(&byte, 1)) != QString(QChar::ReplacementCharacter))
        defined.append(byte);
    }
    EXPECT_GE(defined.size(), 200) << name;
    EXPECT_EQ(cp.Encode(cp.Decode(defined)), defined) << name;
  }
}

TEST(CodePage, UnicodeCarriesEveryCharacter) {
  TCodePage cp(u"UTF-8"_s);
  const QString text = u"Привет, Grüße, 😀 ไทย"_s;
  EXPECT_EQ(cp.Encode(text), text.toUtf8());
  EXPECT_EQ(cp.Decode(text.toUtf8()), text);
  EXPECT_TRUE(cp.Unsendable(text).isEmpty());
}

TEST(CodePage, TellsWhichCharactersItCannotCarry) {
  TCodePage cp(u"windows-1252"_s);
  using Spans = QList<std::pair<qsizetype, qsizetype>>;
  EXPECT_EQ(cp.Unsendable(u"a Пр € 😀 b"_s), (Spans{{2, 1}, {3, 1}, {7, 2}}));
  EXPECT_TRUE(cp.Unsendable(u"Grüße € \u0081"_s).isEmpty());
  cp.Use(u"windows-1251"_s);
  EXPECT_EQ(cp.Name(), u"windows-1251"_s);
  EXPECT_EQ(cp.Unsendable(u"Пр ü"_s), (Spans{{3, 1}}));
}

TEST(CodePage, VietnameseIsWrittenWithCombiningMarks) {
  TCodePage cp(u"windows-1258"_s);
  const QByteArray bytes = cp.Encode(u"ế"_s); // e circumflex acute
  EXPECT_EQ(bytes, QByteArray("\xea\xec"));
  EXPECT_EQ(cp.Decode(bytes).normalized(QString::NormalizationForm_C), u"ế"_s);
}

// Known bytes of each kind of code page, alone and among others: letters
// read the same in a run as alone, and Vietnamese marks still join the
// letter before them.
TEST(CodePage, ReadsKnownBytesAloneAndInARun) {
  const struct {
    const char *codepage;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"windows-1251", QByteArray("\xc0\xff \xcf\xf0\xe8\xe2\xe5\xf2!"), u"Ая Привет!"_s},
      {"windows-1252", QByteArray("\x80\x9f\xe9"), u"€Ÿé"_s},
      {"windows-1253", QByteArray("\xf2\xf3"), u"ςσ"_s},
      {"windows-874", QByteArray("\xa1x"), u"กx"_s},
      {"windows-1258", QByteArray("a\xec"), u"á"_s},
      {"UTF-8", QByteArray("only ascii"), u"only ascii"_s},
      {"UTF-8", QByteArray("\xd0\x9f!"), u"П!"_s},
  };
  for (const auto &c : cases) {
    const TCodePage cp(QString::fromLatin1(c.codepage));
    EXPECT_EQ(cp.Decode(c.bytes), c.text) << c.codepage;
  }
  const TCodePage cyrillic(u"windows-1251"_s);
  QByteArray all;
  QString alone;
  for (int b = 0; b < 256; ++b) {
    all.append(static_cast<char>(b));
    alone += cyrillic.Decode(all.last(1));
  }
  EXPECT_EQ(cyrillic.Decode(all), alone);
}

TEST(CodePage, AnUnknownNameFallsBackToWestern) {
  EXPECT_FALSE(TCodePage::IsKnown(u"no-such-codepage"_s));
  EXPECT_TRUE(TCodePage::IsKnown(u"windows-1251"_s));
  TCodePage cp(u"no-such-codepage"_s);
  EXPECT_EQ(cp.Name(), u"windows-1252"_s);
  EXPECT_EQ(cp.Encode(u"€"_s), QByteArray("\x80"));
}
