// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A nick as the page, the popup, the contact list and the history show it:
// control characters (line breaks included) in caret form ("^M", "^[",
// "^?"), C1 controls as U+FFFD, so that no nick can start a line of its
// own or carry anything the reader does not see.
QString VisibleControls(const QString &text);
// The same for 8-bit code page bytes (the history): bytes below 0x20 and
// 0x7F in caret form.
QByteArray VisibleControlBytes(QByteArrayView bytes);
