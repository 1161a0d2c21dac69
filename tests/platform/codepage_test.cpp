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

TEST(CodePage, UndefinedBytesReadAsTheSameNumberAndWriteBack) {
  TCodePage cp(u"windows-1252"_s);
  const QByteArray undefined("\x81\x8d\x8f\x90\x9d");
  const QString text = cp.Decode(undefined);
  EXPECT_EQ(text, u"\u0081\u008d\u008f\u0090\u009d"_s);
  EXPECT_EQ(cp.Encode(text), undefined);
}

// Hebrew and Vietnamese compose letters with marks, so only the code pages
// without combining marks map byte for byte.
TEST(CodePage, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(static_cast<char>(b));
  for (const char *name : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                           "windows-1256", "windows-1257", "windows-874"}) {
    TCodePage cp(QString::fromLatin1(name));
    EXPECT_EQ(cp.Encode(cp.Decode(all)), all) << name;
  }
}

TEST(CodePage, VietnameseIsWrittenWithCombiningMarks) {
  TCodePage cp(u"windows-1258"_s);
  const QByteArray bytes = cp.Encode(u"ế"_s); // e circumflex acute
  EXPECT_EQ(bytes, QByteArray("\xea\xec"));
  EXPECT_EQ(cp.Decode(bytes).normalized(QString::NormalizationForm_C), u"ế"_s);
}

TEST(CodePage, AnUnknownNameFallsBackToWestern) {
  EXPECT_FALSE(TCodePage::IsKnown(u"no-such-codepage"_s));
  EXPECT_TRUE(TCodePage::IsKnown(u"windows-1251"_s));
  TCodePage cp(u"no-such-codepage"_s);
  EXPECT_EQ(cp.Name(), u"windows-1252"_s);
  EXPECT_EQ(cp.Encode(u"€"_s), QByteArray("\x80"));
}
