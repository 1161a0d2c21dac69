// SPDX-License-Identifier: GPL-3.0-or-later
#include "statuspanels.h"
#include "plaintext.h"

TStatusPanels::TStatusPanels(QWidget *parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  for (size_t i = 0; i < Panels.size(); ++i) {
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment((i == Hotkey || i == Address ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (i + 1 < Panels.size())
      label->setFixedWidth(Widths[i]);
    else
      label->setMinimumWidth(Widths[i]);
    addWidget(label, i + 1 < Panels.size() ? 0 : 1);
    Panels[i] = label;
  }
}

void TStatusPanels::SetPanelHint(int panel, const QString &hint) {
  QLabel *label = Panels[static_cast<size_t>(panel)];
  label->setToolTip(PlainToolTip(hint));
  label->setAccessibleDescription(hint); // what a screen reader says after the panel's text
}

void TStatusPanels::SetHints(const std::function<QString(int)> &strings) {
  for (size_t i = 0; i < Panels.size(); ++i)
    SetPanelHint(static_cast<int>(i), strings(94 + static_cast<int>(i)));
}

int TStatusPanels::PanelAt(int x) {
  int left = 0;
  for (size_t i = 0; i + 1 < Widths.size(); ++i) {
    if (x == left + Widths[i])
      return -1;
    if (x < left + Widths[i])
      return static_cast<int>(i);
    left += Widths[i];
  }
  return Nick;
}
