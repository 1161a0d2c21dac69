// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"

#include <QString>

#include <cstdint>

// Console lines as the tests write them.

// A message line on the Conference page.
inline TConsoleLine MessageLine(bool withTime, int32_t color, const QString &nick, const QString &recipient,
                                const QString &text, bool isPrivate = false, bool isOwn = false,
                                bool isContinuation = false) {
  TConsoleLine line;
  line.Kind = TLineKind::Message;
  line.WithTime = withTime;
  line.Color = color;
  line.Nick = nick;
  line.Recipient = recipient;
  line.Text = text;
  line.IsPrivate = isPrivate;
  line.IsOwn = isOwn;
  line.IsContinuation = isContinuation;
  return line;
}

// A line of another kind on the Conference page; `error` for error lines.
inline TConsoleLine TextLine(TLineKind kind, const QString &text, bool withTime = true, int error = 0) {
  TConsoleLine line;
  line.Kind = kind;
  line.WithTime = withTime;
  line.Text = text;
  line.Error = error;
  return line;
}
