// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A nick as the page, the popup, the contact list and the history show it:
// control characters (line breaks included) in caret form ("^M", "^[",
// "^?"), C1 controls, U+2028, U+2029 and the characters Qt's documents take
// for structure (U+FDD0..U+FDEF, U+FFFC) as U+FFFD, so that no nick can
// start a line of its own or carry anything the reader does not see.
QString VisibleControls(const QString &text);
// The same for 8-bit code page bytes (the history): bytes below 0x20 and
// 0x7F in caret form.
QByteArray VisibleControlBytes(QByteArrayView bytes);

// Whether a character ends a line where text is laid out: CR, LF, VT, FF,
// NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
bool IsLineBreak(char16_t c);
// A text from outside as lines, split at every line break (CR LF counts
// once), so that whoever shows it can show each further line as a break of
// the text (indented under its line) and none can pass for a line of its
// own. Characters that Qt's text document takes for structure rather than
// text (U+FDD0..U+FDEF, U+FFFC) read as U+FFFD.
QStringList TextLines(const QString &text);
// The same text on one line, each break shown as "↵".
QString OneLine(const QString &text);

// Whether a character is an explicit directional formatting character
// (embeddings, overrides, isolates and their ends), which act on the text
// that follows them.
bool IsDirectionalFormat(char16_t c);
// A nick or text as it stands beside other text: where it holds explicit
// directional formatting, wrapped in FIRST STRONG ISOLATE ... POP
// DIRECTIONAL ISOLATE, which ends whatever it left open, with any POP
// DIRECTIONAL ISOLATE of its own that closes nothing dropped, so that it
// cannot turn its neighbours round. Other texts stay as they are.
QString Isolated(const QString &text);
// The same in three pieces, for a text that must stay whole (a nick that is
// also a link): what opens the isolate, the text, what closes it; the first
// and last are empty where the text needs none.
struct TIsolated {
  QString Open, Text, Close;
};
TIsolated IsolatedParts(const QString &text);
