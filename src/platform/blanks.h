// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// "Blanks" as the chat's texts and files count them: every character up to
// U+0020 (spaces, tabs, line breaks and other control characters).
inline bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

inline QStringView TrimBlanksLeft(QStringView s) {
  qsizetype from = 0;
  while (from < s.size() && IsBlank(s[from]))
    ++from;
  return s.sliced(from);
}

inline QStringView TrimBlanks(QStringView s) {
  s = TrimBlanksLeft(s);
  qsizetype to = s.size();
  while (to > 0 && IsBlank(s[to - 1]))
    --to;
  return s.first(to);
}
