// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The parts of a console message line, in order; the console colours them
// (the stamp grey, the rest in the message's colour) and makes `Nick`,
// inside `NickPart`, clickable.
struct TMessageLineParts {
  QString Stamp;
  QString NickPart;      // "<nick> ", or empty in the user's own private line
  QString RecipientPart; // ">Bob: " (own private), "Bob: " (conference), or empty
  QString Text;
  QString Line() const { return Stamp + NickPart + RecipientPart + Text; }
};

// How a message line is composed; a continuation is its text alone. A
// nick, recipient or text with directional formatting is isolated
// (Isolated), so that it cannot turn the rest of the line round.
TMessageLineParts ComposeMessageLine(const QString &stamp, const QString &nick, const QString &recipient,
                                     const QString &text, bool isPrivate, bool isOwn, bool isContinuation);

// "Network error! <text> #<error>", with `networkError` the text of string
// 111; without " #<error>" where no system error stands behind the line.
QString ComposeErrorLine(const QString &networkError, const QString &text, int error);
