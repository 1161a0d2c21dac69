// SPDX-License-Identifier: GPL-3.0-or-later
#include "pathbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

int TPathButton::TextRoom() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - 8;
}

QString TPathButton::ShownText() const { return fontMetrics().elidedText(text(), Qt::ElideLeft, TextRoom()); }

QSize TPathButton::minimumSizeHint() const {
  // Any width will do: the path gives way.
  QSize size = QPushButton::minimumSizeHint();
  size.setWidth(fontMetrics().averageCharWidth() * 8);
  return size;
}

void TPathButton::paintEvent(QPaintEvent *) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text = ShownText();
  painter.drawControl(QStyle::CE_PushButton, option);
}
