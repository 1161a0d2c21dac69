// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "emoticons.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <utility>

// A row as it is drawn: one line of text with its formats, the places of
// its pictures and its links. A picture takes a blank made as wide as the
// picture, so that found text, selection and clicks count it as one
// character of the row.
struct TComposedRow {
  QString Text;
  QList<QTextLayout::FormatRange> Formats;
  QList<std::pair<int, int>> Pictures; // position in Text, picture index
  struct TLink {
    int Position = 0;
    int Length = 0;
    QString Address;
  };
  QList<TLink> Links;
};

// Draws a row as the pages draw a line: the time stamp in grey, the nick,
// the private mark, the text with its links and emoticon pictures; a
// session's marker stands out as a band across the window. Every place the
// searched text stands is marked. The text is always plain text.
class THistoryDelegate : public QStyledItemDelegate {
public:
  THistoryDelegate(const QString &privateMark, const TEmoticonStorage &emoticons, QObject *parent);
  // The searched text, marked wherever it stands.
  void SetFound(const QString &text) { Found = text; }

  // A row of one line is as high as the style's row of text, and at least
  // as high as a picture; a line that wraps at the view's width takes a
  // line step more for each further line.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  // The address of the link drawn at `point` of the row, or nothing.
  QString LinkAt(const QStyleOptionViewItem &option, const QModelIndex &index, QPointF point) const;

private:
  static int SingleHeight(const QStyleOptionViewItem &option);

  // From one line of a wrapped row to the next: room for a picture too.
  static int LineStep(const QFont &font);

  // The row's lines at the width of `option`'s rectangle (as one line
  // where it has none), each a line step below the one before.
  static void LayOut(QTextLayout &layout, const TComposedRow &row, const QStyleOptionViewItem &option);

  // Where the first line's box starts.
  static QPointF Origin(const QStyleOptionViewItem &option);

  TComposedRow Compose(const QStyleOptionViewItem &option, const QModelIndex &index) const;

  const QImage &Picture(int index, qreal ratio) const;

  QString Found;
  QString PrivateMark;
  const TEmoticonStorage &Emoticons;
  mutable QList<QImage> Pictures; // drawn once for the screen's pixel ratio
  mutable qreal PictureRatio = 0;
};
