// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatengine.h"
#include "chatlog.h"
#include "codepage.h"
#include "contactlist.h"
#include "netinterfaces.h"
#include "receivenotifier.h"
#include "udptransport.h"

#include <QDateTime>

#include <functional>
#include <memory>

class TConfig;
class TLangControl;

// One chat session without a window: the code page, contacts, history,
// socket and receiving path, and the engine over them, with the steps
// every program takes to start and to end a session. The chat program and
// quillo-term each compose one and attach their front end to it.
class TChatSession {
public:
  // The settings are read as they stand now: the port is fixed for the
  // session.
  TChatSession(TConfig &config, const TLangControl &lang, std::function<QDateTime()> now = {});
  ~TChatSession();
  TChatSession(const TChatSession &) = delete;
  TChatSession &operator=(const TChatSession &) = delete;

  // The front end: its console, and a window that can draw the user's
  // attention where there is one. Once, before Start.
  void Attach(IConsoleView &console, IAttentionView *attention = nullptr);

  // The code page, the destination from `broadcast_ip` (the first
  // adapter's broadcast when it is blank, written back to the setting) and
  // the history's file, size limit and switch.
  void ApplyNetworkAndHistory();
  // How the registration begins.
  enum class TRegistration {
    Ask,     // the registration dialog first
    WithNick // the nick in the settings at once
  };
  // Opens the socket, starts receiving and the registration, and writes
  // the start lines and the history's start marker (when the front end
  // is asked for the nick, at its answer: what it answers may choose the
  // history). Once. False when the socket could not be opened: an error
  // line says why, and the session waits in the Connecting state without
  // sending anything.
  bool Start(TRegistration registration);
  // The front end's answer to TPresence::RegistrationRequested.
  void AnswerRegistration(const QString &nick, uint8_t gender);
  // Stops receiving, says goodbye to the network (unless told not to),
  // closes the socket (an error line says why that failed) and writes the
  // history's end marker. Once, after Start; later calls do nothing.
  void Leave(bool sayGoodbye = true);
  bool HasLeft() const { return Left; }

  TCodePage &CodePage() { return *Codes; }
  TContactList &Contacts() { return *ContactList; }
  TChatLog &Log() { return *History; }
  TUdpTransport &Transport() { return UdpTransport; }
  TNetInterfaceInfoList &Adapters() { return AdapterList; }
  TReceiveNotifier &Receiver() { return *ReceivePath; }
  TChatEngine &Engine() { return *ChatEngine; }

private:
  // How long the end of a session may spend on what came just before it.
  static constexpr int FinishMs = 250;
  void WriteStartLines();

  TConfig &Config;
  const TLangControl &Lang;
  std::function<QDateTime()> Now;
  std::unique_ptr<TCodePage> Codes;
  std::unique_ptr<TContactList> ContactList;
  std::unique_ptr<TChatLog> History;
  TUdpTransport UdpTransport;
  TNetInterfaceInfoList AdapterList;
  std::unique_ptr<TReceiveNotifier> ReceivePath;
  std::unique_ptr<TChatEngine> ChatEngine;
  bool Started = false;
  bool Opened = false;
  bool MarkerDue = false; // the start marker waits for the first answer
  bool Left = false;
};
