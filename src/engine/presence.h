// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcontext.h"
#include "contactlist.h"

#include <QTimer>

// The presence protocol and the chat state machine: the nick query with its
// half-second objection period, entering, the roll call that rebuilds the
// contact list within a second, the change of user and leaving.
class TPresence {
public:
  explicit TPresence(TChatContext &context);

  void SetChatState(uint8_t state);
  uint8_t ChatState() const { return Ctx.ChatState; }

  void StartRegistration();
  // A type 3 for the own nick arrived while registering.
  void NickClash();
  void QueryUniqueTimerEvent();
  void QueryUpdateTimerEvent();
  // The roll call ("Update Contact List").
  void UpdateClients();
  // The change of user ("Change User..."), also run at start-up.
  void ChangeUser();
  void SendEnter();
  void SendLeave();

  bool Entered() const { return IsEntered; }
  bool RegisteredOnce() const { return WasRegistered; }
  const TContactList &Snapshot() const { return SnapshotList; }
  bool QueryUniquePending() const { return QueryUniqueTimer.isActive(); }
  bool QueryUpdatePending() const { return QueryUpdateTimer.isActive(); }

  static constexpr int QueryUniqueMs = 500;
  static constexpr int QueryUpdateMs = 1000;

private:
  TChatContext &Ctx;
  TContactList SnapshotList;
  QTimer QueryUniqueTimer;
  QTimer QueryUpdateTimer;
  bool IsEntered = false;
  bool WasRegistered = false;
};
