// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

class TNotificationPolicy;
class TPresence;
struct TChatMessage;
struct TReceivedDatagram;

// The receive dispatcher: acts on each datagram by its type and the chat
// state. Datagrams come in slices (all that arrived at once, or a few
// milliseconds' worth of a burst): the history is written once per slice,
// the console may show the slice's lines at once, and the notification
// policy asks for the user's attention once, at the slice's end.
class TReceiveDispatcher {
public:
  TReceiveDispatcher(TChatContext &context, TPresence &presence, TNotificationPolicy &policy);

  // Reads one datagram from the channel and acts on it, as a slice of one.
  void ReceiveOne();
  void BeginSlice();
  void EndSlice();
  // One read from the receive path: a datagram (read into a message here,
  // once), or the error of a read.
  void Receive(const TReceivedDatagram &received);
  // Acts on a message (a slice of its own when none is open).
  void Dispatch(const TChatMessage &message);

private:
  void DispatchInSlice(const TChatMessage &m);
  bool PassesReadyFilter(const TChatMessage &m);
  bool IsIgnored(const QByteArray &nick) const;
  // A conference message, or a private one for the own nick.
  void ShowMessage(const TChatMessage &m, bool isPrivate);
  void Entering(const TChatMessage &m);
  void Leaving(const TChatMessage &m);
  void RollCallAnswer(const TChatMessage &m);
  void PresenceLine(const TChatMessage &m, int textId);
  // A contact hid or showed again.
  void Hiding(const TChatMessage &m, bool hidden);
  // A line for the page of the person `nick` alone.
  void AboutLine(const QString &nick, int textId, const QString &argument);
  bool IsOwnNick(const QByteArray &nick) const { return nick == Ctx.OwnNick(); }
  bool IsOwnNickIgnoringCase(const TChatMessage &m) const;

  TChatContext &Ctx;
  TPresence &Presence;
  TNotificationPolicy &Policy;
  QByteArray LastText;
  QByteArray LastNick;
  QDateTime LastTime;
  // The last leave: an enter from the same copy soon after is a new nick.
  struct TLeave {
    QByteArray Nick;
    uint32_t From = 0;
    uint16_t FromPort = 0;
    QDateTime At;
  };
  std::optional<TLeave> LastLeave;
  int SliceDepth = 0;
};
