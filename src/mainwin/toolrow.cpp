// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolrow.h"

#include "plaintext.h"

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
  // A screen reader reads the hint as the button's description: as text.
  const auto describe = [button, action] { button->setAccessibleDescription(PlainToolTipText(action->toolTip())); };
  describe();
  connect(action, &QAction::changed, button, describe);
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
