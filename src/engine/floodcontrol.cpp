// SPDX-License-Identifier: GPL-3.0-or-later
#include "floodcontrol.h"

#include <climits>

namespace {
constexpr int FirstRepeatMs = 100;
}

TFloodControl::TFloodControl(TSend onSend) : OnSend(std::move(onSend)) {
  RepeatTimer.setSingleShot(true);
  RepeatTimer.setInterval(FirstRepeatMs);
  QObject::connect(&RepeatTimer, &QTimer::timeout, &RepeatTimer, [this] { SendRepeat(); });
}

void TFloodControl::Submit(const QString &text) {
  if (text != LastSubmitted) {
    RepeatTimer.setInterval(FirstRepeatMs);
    LastSubmitted = text;
    OnSend(text);
  } else {
    RepeatTimer.start();
  }
}

void TFloodControl::SendRepeat() {
  RepeatTimer.stop();
  const int interval = RepeatTimer.interval();
  RepeatTimer.setInterval(interval > INT_MAX / 2 ? INT_MAX : interval * 2);
  OnSend(LastSubmitted);
}
