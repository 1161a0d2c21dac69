// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"

#include <QByteArray>
#include <QDateTime>

class TPresence;
struct TChatDatagram;

// The receive dispatcher: reads exactly one datagram per call and acts on
// it by its type and the chat state.
class TReceiveDispatcher {
public:
  TReceiveDispatcher(TChatContext &context, TPresence &presence);

  void RecTimerTimer();
  // Acts on a datagram that has been read already.
  void Dispatch(const TChatDatagram &datagram);

  // A local hidden state, which nothing in the chat enters yet: a roll
  // call is then answered with the hidden mark and no popups are shown.
  bool LocallyHidden = false;

private:
  bool PassesReadyFilter(const TChatDatagram &d);
  bool IsIgnored(const QByteArray &nick) const;
  // A conference message, or a private one for the own nick.
  void ShowMessage(const TChatDatagram &d, bool isPrivate);
  void Entering(const TChatDatagram &d);
  void Leaving(const TChatDatagram &d);
  void RollCallAnswer(const TChatDatagram &d);
  void PresencePopup(const QByteArray &nick, const QString &line);
  void PlaySoundIfOn(int enabledId, int fileId);
  bool IsOwnNick(const QByteArray &nick) const { return nick == Ctx.OwnNick(); }
  bool IsOwnNickIgnoringCase(const QByteArray &nick) const;
  bool SoundsAllowed() const;

  TChatContext &Ctx;
  TPresence &Presence;
  QByteArray LastText;
  QByteArray LastNic;
  QDateTime LastTime;
};
