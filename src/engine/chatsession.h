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
#include <QObject>

#include <functional>
#include <memory>

class TConfig;
class TLangControl;

// One chat session without a window: the code page, contacts, history,
// socket and receiving path, and the engine over them, with the steps
// every program takes to start and to end a session. The chat program and
// quillo-term each compose one and attach their front end to it.
//
// It is the engine's only door: commands in, queries, and signals out.
// What it owns it shows read-only.
class TChatSession : public QObject {
  Q_OBJECT

public:
  // The settings are read as they stand now: the port is fixed for the
  // session. At most `receiveQueue` datagrams wait for the main thread.
  TChatSession(TConfig &config, const TLangControl &lang, std::function<QDateTime()> now = {},
               size_t receiveQueue = TReceiveNotifier::DefaultQueueLimit);
  ~TChatSession() override;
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
  // Nothing received reaches the front end any more (it is going).
  void StopReceiving();

  // The user's commands (after Attach).
  TSendOutcome SendPublic(const QString &text, const TMessageStyle &style);
  // `recipient` is a nick as the user reads it, `text` the body.
  TSendOutcome SendPrivate(const QString &recipient, const QString &text, const TMessageStyle &style);
  // The roll call ("Update Contact List").
  void UpdateClients();
  // "Change User...": asks the front end for a nick again.
  void ChangeUser();
  // Ignores a contact or stops ignoring it; false when it is not in the list.
  bool SetIgnored(const QByteArray &nick, bool ignored);
  // StateChanged again, with the state's text in the language now in use.
  void TellState();

  // What the front ends read.
  TChatState State() const;
  // A message sent now is shown by every copy (this one included).
  bool IsReady() const;
  // A repeat waits, or a message is going out in parts.
  bool IsBusy() const;
  // A message is going out in parts.
  bool IsSending() const;
  const TContactList &Contacts() const { return *ContactList; }
  const TCodePage &CodePage() const { return *Codes; }
  // The socket: its port, the address and host name it shows.
  const TUdpTransport &Transport() const { return UdpTransport; }
  // The adapters as they are now, for the preferences.
  const TNetInterfaceInfoList &UsableAdapters();

Q_SIGNALS:
  // The chat state changed (or its text, with the language); `text` is
  // what the status bar shows.
  void StateChanged(TChatState state, const QString &text);
  // The front end is asked for a nick (AnswerRegistration answers): the
  // first time (`registeredOnce` false) with everything the first start
  // asks, later only the nick; `warning` says why, when the nick was taken.
  void RegistrationRequested(bool registeredOnce, const QString &warning);
  // The own nick is registered: the chat enters with it now.
  void NickRegistered();
  // Nothing waits to be sent any more.
  void Idle();
  // The history could not be written to `file`.
  void HistoryWriteFailed(const QString &file, const QString &reason);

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
