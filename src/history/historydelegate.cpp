// SPDX-License-Identifier: GPL-3.0-or-later
#include "historydelegate.h"

#include "emoticonpictures.h"
#include "historyfile.h"
#include "historymodel.h"
#include "shownpieces.h"
#include "visibletext.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

THistoryDelegate::THistoryDelegate(const QString &privateMark, const TEmoticonStorage &emoticons, QObject *parent)
    : QStyledItemDelegate(parent), PrivateMark(privateMark), Emoticons(emoticons) {}

QSize THistoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const int single = SingleHeight(option);
  const int width = option.rect.width();
  if (width <= 0 || width >= QWIDGETSIZE_MAX)
    return {std::max(width, 0), single};
  const TComposedRow row = Compose(option, index);
  QTextLayout layout(row.Text, option.font);
  LayOut(layout, row, option);
  return {width, single + (layout.lineCount() - 1) * LineStep(option.font)};
}

void THistoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem plain = option;
  initStyleOption(&plain, index);
  plain.text.clear();
  const QWidget *view = option.widget;
  view->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
  const bool selected = option.state & QStyle::State_Selected;
  if (static_cast<THistoryKind>(index.data(THistoryModel::KindRole).toInt()) == THistoryKind::Marker)
    painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight)
                                            : option.palette.color(QPalette::AlternateBase));
  const TComposedRow row = Compose(option, index);
  QTextLayout layout(row.Text, option.font);
  LayOut(layout, row, option);
  painter->save();
  painter->setClipRect(option.rect);
  const QPointF origin = Origin(option);
  layout.draw(painter, origin);
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  for (const auto &[at, picture] : row.Pictures) {
    const QTextLine line = layout.lineForTextPosition(at);
    const qreal x = origin.x() + line.cursorToX(at) + 1;
    const qreal y = origin.y() + line.y() + (line.height() - EmoticonPictureSize) / 2.0;
    painter->drawImage(QPointF(x, y), Picture(picture, ratio));
  }
  painter->restore();
}

QString THistoryDelegate::LinkAt(const QStyleOptionViewItem &option, const QModelIndex &index, QPointF point) const {
  const TComposedRow row = Compose(option, index);
  if (row.Links.isEmpty())
    return {};
  QTextLayout layout(row.Text, option.font);
  LayOut(layout, row, option);
  const QPointF at = point - Origin(option);
  QTextLine line;
  for (int i = 0; i < layout.lineCount() && !line.isValid(); ++i) {
    if (at.y() >= layout.lineAt(i).y() && at.y() < layout.lineAt(i).y() + layout.lineAt(i).height())
      line = layout.lineAt(i);
  }
  if (!line.isValid() || at.x() < line.x() || at.x() >= line.x() + line.naturalTextWidth())
    return {};
  const int position = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
  for (const TComposedRow::TLink &link : row.Links) {
    if (position >= link.Position && position < link.Position + link.Length)
      return link.Address;
  }
  return {};
}

int THistoryDelegate::SingleHeight(const QStyleOptionViewItem &option) {
  QStyleOptionViewItem sample = option;
  sample.features |= QStyleOptionViewItem::HasDisplay;
  sample.text = u"Xy"_s;
  const QWidget *view = option.widget;
  QStyle *style = view ? view->style() : QApplication::style();
  const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), view);
  return std::max(size.height(), EmoticonPictureSize + 2);
}

int THistoryDelegate::LineStep(const QFont &font) {
  return std::max(QFontMetrics(font).lineSpacing(), EmoticonPictureSize + 2);
}

void THistoryDelegate::LayOut(QTextLayout &layout, const TComposedRow &row, const QStyleOptionViewItem &option) {
  const int width = option.rect.width();
  const qreal room = width > 0 && width < QWIDGETSIZE_MAX ? std::max(8.0 * EmoticonPictureSize, width - 8.0) : 1e6;
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  layout.setFormats(row.Formats);
  layout.beginLayout();
  const qreal step = LineStep(option.font);
  for (qreal y = 0;; y += step) {
    QTextLine line = layout.createLine();
    if (!line.isValid())
      break;
    line.setLineWidth(room);
    line.setPosition(QPointF(0, y + (step - line.height()) / 2));
  }
  layout.endLayout();
}

QPointF THistoryDelegate::Origin(const QStyleOptionViewItem &option) {
  return {option.rect.x() + 4.0, option.rect.y() + (SingleHeight(option) - LineStep(option.font)) / 2.0};
}

TComposedRow THistoryDelegate::Compose(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const auto kind = static_cast<THistoryKind>(index.data(THistoryModel::KindRole).toInt());
  const QPalette &palette = option.palette;
  const bool selected = option.state & QStyle::State_Selected;
  const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  TComposedRow row;
  // The row as the file has it, and where each of its characters stands
  // in the drawn text (a picture's code collapses into one character).
  QString raw;
  std::vector<int> starts, ends{0};
  const auto add = [&](const QString &piece, const QTextCharFormat &format) {
    row.Formats.append({static_cast<int>(row.Text.size()), static_cast<int>(piece.size()), format});
    for (qsizetype i = 0; i < piece.size(); ++i) {
      starts.push_back(static_cast<int>(row.Text.size() + i));
      ends.push_back(static_cast<int>(row.Text.size() + i + 1));
    }
    raw += piece;
    row.Text += piece;
  };
  QTextCharFormat normal;
  normal.setForeground(ink);
  const auto addText = [&](const QString &text) {
    for (const TShownPiece &piece : ShownPieces(Emoticons, text)) {
      const QString part = text.mid(piece.Position, piece.Length);
      if (piece.Kind == TShownPiece::Link) {
        QTextCharFormat link = normal;
        link.setFontUnderline(true);
        if (!selected)
          link.setForeground(palette.color(QPalette::Link));
        row.Links.append({static_cast<int>(row.Text.size()), static_cast<int>(part.size()), part});
        add(part, link);
      } else if (piece.Kind == TShownPiece::Picture) {
        const int at = static_cast<int>(row.Text.size());
        QTextCharFormat blank = normal;
        blank.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        blank.setFontLetterSpacing(EmoticonPictureSize + 2 - QFontMetricsF(option.font).horizontalAdvance(u' '));
        row.Formats.append({at, 1, blank});
        row.Pictures.append({at, piece.PictureIndex});
        for (qsizetype i = 0; i < part.size(); ++i) {
          starts.push_back(at);
          ends.push_back(at + 1);
        }
        raw += part;
        row.Text += u' ';
      } else {
        add(part, normal);
      }
    }
  };
  // A row is one line: the text's own breaks show as marks, and a nick
  // or text that turns text round is isolated from its neighbours.
  const auto addIsolatedText = [&](const QString &text) {
    const TIsolated isolated = IsolatedParts(OneLine(text));
    if (!isolated.Open.isEmpty())
      add(isolated.Open, normal);
    addText(isolated.Text);
    if (!isolated.Close.isEmpty())
      add(isolated.Close, normal);
  };
  QTextCharFormat stamp = normal;
  if (!selected)
    stamp.setForeground(palette.color(QPalette::PlaceholderText));
  if (kind == THistoryKind::Marker) {
    QTextCharFormat bold = normal;
    bold.setFontWeight(QFont::Bold);
    add(u"— "_s + Isolated(OneLine(index.data(THistoryModel::TextRole).toString())) + u" —"_s, bold);
  } else if (kind == THistoryKind::Message) {
    const QString time = index.data(THistoryModel::TimeRole).toString();
    if (!time.isEmpty())
      add(u'[' + Isolated(OneLine(time)) + u"] "_s, stamp);
    const QString nick = index.data(THistoryModel::NickRole).toString();
    if (!nick.isEmpty()) {
      QTextCharFormat bold = normal;
      bold.setFontWeight(QFont::Bold);
      add(u'<' + Isolated(OneLine(nick)) + u"> "_s, bold);
    }
    if (index.data(THistoryModel::PrivateRole).toBool()) {
      QTextCharFormat italic = normal;
      italic.setFontItalic(true);
      add(PrivateMark + u' ', italic);
    }
    addIsolatedText(index.data(THistoryModel::TextRole).toString());
  } else if (kind == THistoryKind::Continuation) {
    add(u"        "_s, normal);
    addIsolatedText(index.data(THistoryModel::TextRole).toString());
  }
  if (index.data(THistoryModel::CutRole).toBool())
    add(u" \u2026"_s, stamp); // the line goes on: copy it to read it whole
  starts.push_back(static_cast<int>(row.Text.size()));
  // The searched text, wherever it stands in the row as the file has it.
  if (!Found.isEmpty()) {
    QTextCharFormat mark;
    if (selected) { // the selection's colours turned round, so that it shows on them
      mark.setBackground(palette.color(QPalette::Base));
      mark.setForeground(palette.color(QPalette::Text));
    } else {
      QColor found = palette.color(QPalette::Highlight);
      found.setAlpha(90);
      mark.setBackground(found);
    }
    for (qsizetype at = raw.indexOf(Found, 0, Qt::CaseInsensitive); at >= 0;
         at = raw.indexOf(Found, at + Found.size(), Qt::CaseInsensitive)) {
      const int from = starts[static_cast<size_t>(at)];
      const int to = ends[static_cast<size_t>(at + Found.size())];
      row.Formats.append({from, std::max(1, to - from), mark});
    }
  }
  return row;
}

const QImage &THistoryDelegate::Picture(int index, qreal ratio) const {
  if (ratio != PictureRatio) {
    Pictures.clear();
    PictureRatio = ratio;
  }
  if (Pictures.isEmpty()) {
    for (int i = 0; i < EmoticonPictureCount; ++i)
      Pictures.append(EmoticonPicture(i, ratio));
  }
  return Pictures[std::clamp(index, 0, EmoticonPictureCount - 1)];
}
