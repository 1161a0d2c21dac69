// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class TEmoticonStorage;

// A stretch of a message's text as the pages show it.
struct TShownPiece {
  enum TKind { Text, Link, Picture };
  TKind Kind = Text;
  qsizetype Position = 0; // in the text
  qsizetype Length = 0;
  int PictureIndex = -1; // a picture's
  friend bool operator==(const TShownPiece &, const TShownPiece &) = default;
};

// The pieces of `text`, in order and without gaps: addresses that are
// links, emoticon codes that become pictures (never inside a link, found as
// the pages find them) and the plain text between them.
QList<TShownPiece> ShownPieces(const TEmoticonStorage &emoticons, const QString &text);
