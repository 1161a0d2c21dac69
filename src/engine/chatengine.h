// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"
#include "chatsender.h"
#include "dispatcher.h"
#include "notificationpolicy.h"
#include "presence.h"

class TReceiveNotifier;
class TUdpTransport;

// The chat engine: the sending side, the presence protocol, the receive
// dispatcher and the notification policy over one shared context. The
// program around it supplies the console, the datagram channel and the
// long-lived objects it works on; a window that can draw attention is
// attached to the policy.
class TChatEngine {
public:
  TChatEngine(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
              const TLangControl &lang, const TCodePage &codePage, IConsoleView &console,
              std::function<QDateTime()> now = {});

  TChatContext &Context() { return Ctx; }
  TChatSender &Sender() { return SenderPart; }
  TPresence &Presence() { return PresencePart; }
  TReceiveDispatcher &Dispatcher() { return DispatcherPart; }
  TNotificationPolicy &Notifications() { return Policy; }

  // Reads one datagram from the channel and acts on it.
  void ReceiveOne() { DispatcherPart.ReceiveOne(); }
  // Takes the datagrams `receiver` hands over, slice by slice, and tells
  // the user of any it had to drop.
  void ListenTo(TReceiveNotifier &receiver);
  // Tells, once each, of a destination that refuses datagrams the others take.
  void ListenTo(TUdpTransport &transport);

private:
  TChatContext Ctx;
  TNotificationPolicy Policy;
  TPresence PresencePart;
  TChatSender SenderPart;
  TReceiveDispatcher DispatcherPart;
};
