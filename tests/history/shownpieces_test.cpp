// SPDX-License-Identifier: GPL-3.0-or-later
#include "emoticons.h"
#include "shownpieces.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShownPieces, SplitATextAsThePagesShowIt) {
  // Links spelled [..], pictures {n}; every piece in order and none missing.
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"", u""},
      {u"plain words", u"plain words"},
      {u"see www.x.org :-) ok", u"see [www.x.org] {0} ok"},
      {u"http://a/:-) :D", u"[http://a/:-)] {4}"},
      {u"O:-) then :-) and :P", u"{13} then {0} and {3}"}, // later codes after earlier ones shrank the text
      {u":-):-)x", u"{0}{0}x"},
      {u"mailto:a@b.c;) 8-)", u"[mailto:a@b.c;)] {10}"},
  };
  const TEmoticonStorage storage;
  for (const auto &[text, shown] : cases) {
    const QString given = QString::fromUtf16(text);
    QString out;
    qsizetype at = 0;
    for (const TShownPiece &piece : ShownPieces(storage, given)) {
      EXPECT_EQ(piece.Position, at) << given.toStdString();
      const QString part = given.mid(piece.Position, piece.Length);
      if (piece.Kind == TShownPiece::Link)
        out += u'[' + part + u']';
      else if (piece.Kind == TShownPiece::Picture)
        out += u'{' + QString::number(piece.PictureIndex) + u'}';
      else
        out += part;
      at = piece.Position + piece.Length;
    }
    EXPECT_EQ(at, given.size()) << given.toStdString();
    EXPECT_EQ(out, QString::fromUtf16(shown)) << given.toStdString();
  }
}
