// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <algorithm>
#include <iterator>
#include <vector>

// Whether the explicit directional formatting that `text` opens up to `end`
// is all closed again there, as the bidirectional algorithm counts: an
// isolate's end closes whatever was opened inside it, an embedding's end
// (PDF) closes the last embedding when no isolate is nearer.
inline bool DirectionsClosedAt(QStringView text, qsizetype end) {
  std::vector<bool> open; // true: an isolate
  for (qsizetype i = 0; i < end && i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x202A && c <= 0x202E && c != 0x202C) {
      open.push_back(false);
    } else if (c == 0x202C) {
      if (!open.empty() && !open.back())
        open.pop_back();
    } else if (c >= 0x2066 && c <= 0x2068) {
      open.push_back(true);
    } else if (c == 0x2069) {
      const auto isolate = std::find(open.rbegin(), open.rend(), true);
      if (isolate != open.rend())
        open.erase(std::next(isolate).base(), open.end());
    }
  }
  return open.empty();
}
