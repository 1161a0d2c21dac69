// SPDX-License-Identifier: GPL-3.0-or-later
#include "termfrontend.h"

#include "consoleline.h"
#include "eventpause.h"
#include "terminaltext.h"
#include "timestamp.h"

#include <cstring>

using namespace Qt::StringLiterals;

void TTermFrontEnd::Write(std::FILE *stream, const QString &text) {
  if (BeforeOutput)
    BeforeOutput();
  // Nicks and texts come from the network: nothing in them reaches the
  // terminal as a control, and a NUL does not end the line early.
  const QByteArray bytes = (TerminalText(text) + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
  if (AfterOutput)
    AfterOutput();
}

void TTermFrontEnd::Line(const QString &text) { Write(Out, text); }

void TTermFrontEnd::Status(const QString &text) { Write(Err, text); }

void TTermFrontEnd::WriteMessageLine(TPage page, bool withTime, bool, int32_t, const QString &nick,
                                     const QString &recipient, const QString &text, bool isPrivate, bool isOwn,
                                     bool isContinuation) {
  const QString stamp = withTime ? TimeStamp(QDateTime::currentDateTime()) : QString();
  QString line = ComposeMessageLine(stamp, nick, recipient, text, isPrivate, isOwn, isContinuation).Line();
  // One stream for both pages: what the window shows on its Private page
  // is marked here.
  if (page == TPage::Private)
    line = (PrivateMark ? PrivateMark() : u"(private)"_s) + u' ' + line;
  Line(line);
}

void TTermFrontEnd::WriteSystemLine(TPage, bool withTime, bool, const QString &text) {
  Line((withTime ? TimeStamp(QDateTime::currentDateTime()) : QString()) + text);
}

void TTermFrontEnd::WriteNoticeLine(TPage, bool, const QString &text) { Line(text); }

void TTermFrontEnd::WriteErrorLine(TPage, bool, const QString &text, int error) {
  QString line = ComposeErrorLine(NetworkErrorText ? NetworkErrorText() : u"Network error!"_s, text, error);
  if (error > 0) // the system's own words for the number
    line += u" ("_s + QString::fromLocal8Bit(std::strerror(error)) + u')';
  Line(line);
}

void TTermFrontEnd::ShowChatState(const QString &text) {
  if (!text.isEmpty())
    Status(u"state: "_s + text);
  if (OnChatState)
    OnChatState();
}

bool TTermFrontEnd::ShowRegistrationDialog(bool) { return AskForNick && AskForNick(); }

void TTermFrontEnd::ShowNickClashWarning(const QString &text) { Status(text); }

void TTermFrontEnd::ShowRecipientHint(const QString &text) { Status(text); }

void TTermFrontEnd::PauseBetweenParts(int ms) { RunEventsDuring(ms); }
