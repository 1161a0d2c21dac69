// SPDX-License-Identifier: GPL-3.0-or-later
#include "shownpieces.h"

#include "emoticons.h"
#include "linkscan.h"

#include <algorithm>

QList<TShownPiece> ShownPieces(const TEmoticonStorage &emoticons, const QString &text) {
  QList<TShownPiece> marked;
  const QList<TLinkRange> links = FindLinks(text);
  for (const TLinkRange &link : links)
    marked.append({TShownPiece::Link, link.Position, link.Length});
  const auto inLink = [&links](qsizetype at, qsizetype length) {
    return std::any_of(links.cbegin(), links.cend(), [&](const TLinkRange &link) {
      return at < link.Position + link.Length && link.Position < at + length;
    });
  };
  for (const TEmoticonMatch &m : FindEmoticons(emoticons, text, 0, inLink))
    marked.append({TShownPiece::Picture, m.Origin, m.Length, m.PictureIndex});
  std::sort(marked.begin(), marked.end(),
            [](const TShownPiece &a, const TShownPiece &b) { return a.Position < b.Position; });
  QList<TShownPiece> pieces;
  qsizetype at = 0;
  for (const TShownPiece &piece : marked) {
    if (piece.Position > at)
      pieces.append({TShownPiece::Text, at, piece.Position - at});
    pieces.append(piece);
    at = piece.Position + piece.Length;
  }
  if (at < text.size())
    pieces.append({TShownPiece::Text, at, text.size() - at});
  return pieces;
}
