// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QTimer>

// The small hint over the message editor that says why a private message
// was not sent: its right edge on the editor's right edge, its top one
// pixel below the editor's top, gone after 1.5 seconds. It never takes the
// focus from the editor.
class TRecipientHint : public QLabel {
  Q_OBJECT

public:
  TRecipientHint();

  void ShowOver(const QWidget &editor, const QString &text);
  // The hint timer's handler: the hint goes.
  void HideHint();

private:
  QTimer Timer;
};
