// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolrow.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int IconSide = 16;

} // namespace

TToolRow::TToolRow(QWidget *parent) : QWidget(parent), Layout(new QHBoxLayout(this)) {
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(1);
  Layout->addStretch(1);
  // The row never holds the window wider: where it is short of room, the
  // buttons at its end are cut off.
  Layout->setSizeConstraint(QLayout::SetNoConstraint);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TToolRow::AddAction(QAction *action) {
  auto *button = new QToolButton;
  button->setDefaultAction(action);
  AddWidget(button);
}

void TToolRow::AddWidget(QWidget *widget) {
  if (auto *button = qobject_cast<QToolButton *>(widget)) {
    button->setAutoRaise(true);
    button->setIconSize(QSize(IconSide, IconSide));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
  }
  // Before the stretch that keeps the row to the left.
  Layout->insertWidget(Layout->count() - 1, widget);
}

void TToolRow::AddSeparator() {
  auto *line = new QFrame;
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  Layout->insertWidget(Layout->count() - 1, line);
}
