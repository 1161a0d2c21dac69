// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipienthint.h"

using namespace Qt::StringLiterals;

TRecipientHint::TRecipientHint() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(u"RecipientHint"_s);
  setTextFormat(Qt::PlainText); // a language file's text, never markup
  setAttribute(Qt::WA_ShowWithoutActivating);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  setMargin(3);
  setWordWrap(true);
  Timer.setSingleShot(true);
  Timer.setInterval(1500);
  connect(&Timer, &QTimer::timeout, this, &TRecipientHint::HideHint);
}

void TRecipientHint::ShowOver(const QWidget &editor, const QString &text) {
  hide(); // a hint still shown goes first
  setText(text);
  // As wide as the text needs, never wider than the editor.
  setMaximumWidth(std::max(editor.width(), 40));
  adjustSize();
  const QPoint topRight = editor.mapToGlobal(QPoint(editor.width(), 1));
  move(topRight.x() - width(), topRight.y());
  show();
  Timer.start();
}

void TRecipientHint::HideHint() {
  Timer.stop();
  hide();
}
