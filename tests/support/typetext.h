// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `widget` one character at a time, as a keyboard layout
// or an input method delivers characters that QTest::keyClicks cannot
// name (Cyrillic letters, emoji): a key press and release carrying the
// character. A pair of surrogates travels as one character.
inline void TypeText(QWidget *widget, const QString &text) {
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    const QString one = text.mid(at, length);
    const auto key = one.size() == 1 && one[0].unicode() < 0x80 ? Qt::Key(one[0].toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Press, widget, key, one, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, one, Qt::NoModifier);
    at += length;
  }
}
