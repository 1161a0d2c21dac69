// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text as a terminal may be given it: nothing in it is interpreted. Control
// characters (C0 but tab, DEL, ESC) are shown in caret form ("^[", "^@",
// "^?"), C1 controls as U+FFFD. A line break inside the text (any
// character that breaks a line: CR, LF, VT, FF, NEL, U+2028, U+2029) starts
// an indented line, so that no line of a message can pass for a line of its
// own ("[12:00:00] <Admin> ...").
QString TerminalText(const QString &text);
