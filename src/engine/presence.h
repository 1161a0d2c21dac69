// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"
#include "chatstate.h"
#include "contactlist.h"

#include <QObject>
#include <QTimer>

#include <optional>

// The presence protocol and the chat state machine: the nick query with its
// half-second objection period, entering, the roll call that rebuilds the
// contact list within a second, the change of user and leaving.
//
// The registration asks the front end for a nick (RegistrationRequested)
// and goes on when it answers (AnswerRegistration); meanwhile the chat
// waits in its state and goes on receiving.
class TPresence : public QObject {
  Q_OBJECT

public:
  explicit TPresence(TChatContext &context);

  void SetChatState(TChatState state);
  TChatState ChatState() const { return State; }
  // Says the state again (its text in the language now in use).
  void TellState() { SetChatState(State); }
  // Whether a message may go out now: registered, or during a roll call.
  bool CanSend() const { return State == TChatState::Ready || State == TChatState::Interrogating; }

  void StartRegistration();
  // A type 3 for the own nick arrived while registering.
  void NickClash();
  void EndObjectionPeriod();
  void EndRollCall();
  // The roll call ("Update Contact List").
  void UpdateClients();
  // The change of user ("Change User..."), also run at start-up: asks the
  // front end for the nick.
  void ChangeUser();
  // The wire's code page changed while the chat ran: `oldNick` is the nick
  // as it went before. Every copy knows a nick by its bytes, so where they
  // changed the old nick leaves and the new one registers.
  void NickBytesChanged(const QByteArray &oldNick);
  // The front end's answer: the nick and gender to register with (they
  // become `user_name` and `user_gender`).
  void AnswerRegistration(const QString &nick, uint8_t gender);
  // The front end cannot give a nick: nothing is sent.
  void GiveUpRegistration();
  bool AwaitingAnswer() const { return Asked.has_value(); }
  void SendEnter();
  void SendLeave();

  bool Entered() const { return IsEntered; }
  bool RegisteredOnce() const { return WasRegistered; }
  const TContactList &Snapshot() const { return SnapshotList; }
  bool QueryUniquePending() const { return QueryUniqueTimer.isActive(); }
  bool QueryUpdatePending() const { return QueryUpdateTimer.isActive(); }

  static constexpr int QueryUniqueMs = 500;
  static constexpr int QueryUpdateMs = 1000;

Q_SIGNALS:
  // The chat state changed (or its text, with the language); `text` is
  // what the status bar shows.
  void StateChanged(TChatState state, const QString &text);
  // The front end is asked for a nick: the first time (`registeredOnce`
  // false) with everything the first start asks, later only the nick;
  // `warning` says why, when the nick was taken.
  void RegistrationRequested(bool registeredOnce, const QString &warning);
  // The own nick is registered: the chat enters with it now.
  void NickRegistered();

private:
  void RequestRegistration(const QString &warning);
  void ApplyAnswer();

  // The question the front end has yet to answer, and what was set before.
  struct TQuestion {
    bool RegisteredOnce = false;
    QString OldNick;
    int32_t OldGender = 0;
    bool Answered = false; // waits for the end of a roll call
  };

  TChatContext &Ctx;
  TChatState State = TChatState::Starting;
  TContactList SnapshotList;
  QTimer QueryUniqueTimer;
  QTimer QueryUpdateTimer;
  std::optional<TQuestion> Asked;
  bool IsEntered = false;
  bool WasRegistered = false;
};
