// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// The two message pages of the console.
enum class TPage { Conference, Private };

enum class TLineKind {
  Message,
  System,
  Notice,
  Error,  // a network error: "Network error! ... #errno"
  Failure // in the error colour, no network error (the desktop could not open something)
};

// One line for the console; texts are as the user reads them.
struct TConsoleLine {
  TLineKind Kind = TLineKind::System;
  TPage Page = TPage::Conference;
  bool WithTime = true; // message and system lines
  // Brought into view even where the user has turned automatic scrolling
  // off (the start of a session, a failure the user must see).
  bool AlwaysScroll = false;
  QString Text;
  // Messages.
  QString Nick;
  QString Recipient;
  int32_t Color = 0;
  bool IsPrivate = false;
  // The user's own: a private line as it is sent, or a conference message
  // as it comes back from the network.
  bool IsOwn = false;
  bool IsContinuation = false;
  // Error lines: the errno value.
  int Error = 0;
  // The person a line of their coming, going or hiding is about: a page of
  // theirs shows it too. With OnlyAbout it is for that page alone (what the
  // Conference page tells otherwise, as a nick change it shows as a leave
  // and an enter).
  QString About;
  bool OnlyAbout = false;
};

// A line of `kind` that is its text alone, brought into view: a notice, a
// failure the user must see.
inline TConsoleLine SeenLine(TLineKind kind, TPage page, const QString &text) {
  TConsoleLine line;
  line.Kind = kind;
  line.Page = page;
  line.AlwaysScroll = true;
  line.Text = text;
  return line;
}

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
