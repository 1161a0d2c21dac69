// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"
#include "chatsender.h"
#include "dispatcher.h"
#include "presence.h"

class TReceiveNotifier;

// The chat engine: the sending side, the presence protocol and the receive
// dispatcher over one shared context. The program around it supplies the
// front end, the datagram channel and the long-lived objects it works on.
class TChatEngine {
public:
  TChatEngine(TConfig &config, IDatagramChannel &channel, TContactList &contacts, TChatLog &log,
              const TLangControl &lang, const TCodePage &codePage, IChatFrontEnd &frontEnd,
              std::function<QDateTime()> now = {});

  TChatContext &Context() { return Ctx; }
  TChatSender &Sender() { return SenderPart; }
  TPresence &Presence() { return PresencePart; }
  TReceiveDispatcher &Dispatcher() { return DispatcherPart; }

  // Reads one datagram from the channel and acts on it.
  void RecTimerTimer() { DispatcherPart.RecTimerTimer(); }
  // Takes the datagrams `receiver` hands over, slice by slice, and tells
  // the user of any it had to drop.
  void ListenTo(TReceiveNotifier &receiver);

private:
  TChatContext Ctx;
  TChatSender SenderPart;
  TPresence PresencePart;
  TReceiveDispatcher DispatcherPart;
};
