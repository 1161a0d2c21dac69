// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

inline constexpr int EmoticonPictureCount = 16;
inline constexpr int EmoticonPictureSize = 19; // pixels, square

// One typed code and the picture it stands for.
struct TEmoticonItem {
  QString Code;
  int PictureIndex = 0;
};

// The emoticon codes: one row of codes per picture, kept as a list in which
// each row's codes stand in reverse order (":-)", ":)", ":-(", ...).
class TEmoticonStorage {
public:
  // The program's codes.
  TEmoticonStorage();
  // Just these codes (none: text with no pictures).
  explicit TEmoticonStorage(QList<TEmoticonItem> items) : Items(std::move(items)) {}

  int Count() const { return static_cast<int>(Items.size()); }
  const TEmoticonItem &GetItem(int index) const { return Items.at(index); }
  // The code the emoticon menu types for a picture: the last of its row.
  QString CodeOf(int pictureIndex) const;

  // What the picture of each row shows, for tooltips and accessibility.
  static QString Description(int pictureIndex);

private:
  QList<TEmoticonItem> Items;
};

// One code to be turned into a picture: where it stands in the text.
struct TEmoticonMatch {
  qsizetype Position = 0;
  qsizetype Length = 0;
  int PictureIndex = 0;
  qsizetype Origin = 0; // where the code stands in the text as it was given
};

// The codes in text[from, end) that become pictures, in the order they are
// replaced: the items from the last to the first, each searched backwards
// from the end, letters matching regardless of case. A match in a link
// (`isLink` of its range) stays text. Every replaced code counts as one
// character afterwards, so a later match never overlaps an earlier one;
// positions are those of `text` as it is when that match is replaced.
QList<TEmoticonMatch> FindEmoticons(const TEmoticonStorage &storage, QString text, qsizetype from,
                                    const std::function<bool(qsizetype position, qsizetype length)> &isLink);

// The longest code, minus one: how far before new text a code can begin.
qsizetype LongestEmoticonCode(const TEmoticonStorage &storage);
