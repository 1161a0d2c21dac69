// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>

#include <functional>

// Holds back a text that repeats the one sent before it: the first repeat
// goes out after 100 ms, each further repeat after twice the wait before;
// any other text goes at once and brings the wait back to 100 ms.
class TFloodControl {
public:
  using TSend = std::function<void(const QString &text)>;

  explicit TFloodControl(TSend onSend);

  void Submit(const QString &text);
  // A repeat is waiting.
  bool IsBusy() const { return RepeatTimer.isActive(); }
  // The timer's handler: sends the waiting repeat.
  void SendRepeat();
  int RepeatInterval() const { return RepeatTimer.interval(); }

private:
  TSend OnSend;
  QTimer RepeatTimer;
  QString LastSubmitted;
};
