// SPDX-License-Identifier: GPL-3.0-or-later
#include "termfrontend.h"

#include "consoleline.h"
#include "eventpause.h"
#include "timestamp.h"

using namespace Qt::StringLiterals;

void TTermFrontEnd::Line(const QString &text) {
  std::fputs((text + u'\n').toUtf8().constData(), Out);
  std::fflush(Out);
}

void TTermFrontEnd::Status(const QString &text) {
  std::fputs((text + u'\n').toUtf8().constData(), Err);
  std::fflush(Err);
}

void TTermFrontEnd::WriteMessageLine(TPage, bool withTime, bool, int32_t, const QString &nick, const QString &recipient,
                                     const QString &text, bool isPrivate, bool isOwn, bool isContinuation) {
  const QString stamp = withTime ? TimeStamp(QDateTime::currentDateTime()) : QString();
  Line(ComposeMessageLine(stamp, nick, recipient, text, isPrivate, isOwn, isContinuation).Line());
}

void TTermFrontEnd::WriteSystemLine(TPage, bool withTime, bool, const QString &text) {
  Line((withTime ? TimeStamp(QDateTime::currentDateTime()) : QString()) + text);
}

void TTermFrontEnd::WriteNoticeLine(TPage, bool, const QString &text) { Line(text); }

void TTermFrontEnd::WriteErrorLine(TPage, bool, const QString &text, int error) {
  Line(ComposeErrorLine(NetworkErrorText ? NetworkErrorText() : u"Network error!"_s, text, error));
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
