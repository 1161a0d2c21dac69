// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

class TPresence;
struct TChatDatagram;
struct TReceivedDatagram;

// The receive dispatcher: acts on each datagram by its type and the chat
// state. Datagrams come in slices (all that arrived at once, or a few
// milliseconds' worth of a burst); what draws the user's attention (the
// popup, a sound, the tray and the taskbar) happens once at the end of a
// slice, for its last message that asks for it, and the history is
// written once per slice.
class TReceiveDispatcher {
public:
  TReceiveDispatcher(TChatContext &context, TPresence &presence);

  // Reads one datagram from the channel and acts on it, as a slice of one.
  void RecTimerTimer();
  void BeginSlice();
  void EndSlice();
  // One read from the receive path: a datagram, or the error of a read.
  void Receive(const TReceivedDatagram &received);
  // Acts on a datagram that has been read already (a slice of its own when
  // none is open).
  void Dispatch(const TChatDatagram &datagram);

  // A local hidden state, which nothing in the chat enters yet: a roll
  // call is then answered with the hidden mark and no popups are shown.
  bool LocallyHidden = false;

private:
  void DispatchInSlice(const TChatDatagram &d);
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
  // Asked once a slice: the answer asks the display server.
  bool ChatObscured();

  struct TPopup {
    QString Nick, Text;
    int32_t Color = 0;
    bool IsPrivate = false;
  };
  // What the slice asked for, done at its end.
  struct TAttention {
    std::optional<TPopup> Popup;
    QString Sound;
    bool Alert = false; // tray and taskbar
  };

  TChatContext &Ctx;
  TPresence &Presence;
  QByteArray LastText;
  QByteArray LastNic;
  QDateTime LastTime;
  int SliceDepth = 0;
  TAttention Pending;
  std::optional<bool> Obscured;
};
