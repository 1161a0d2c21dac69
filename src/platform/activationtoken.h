// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <algorithm>

// Whether a text can be a desktop's activation token (Wayland's
// xdg-activation, X11's startup id), as passed between processes: printable,
// without spaces, bounded. Anything else is dropped where it comes in.
inline bool IsActivationToken(const QByteArray &token) {
  constexpr qsizetype MaxTokenBytes = 256;
  return token.size() <= MaxTokenBytes &&
         std::none_of(token.cbegin(), token.cend(), [](char c) { return c <= ' ' || c > '~'; });
}
