// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"
#include "settingkey.h"

#include <optional>

struct TChatContext;

// Turns what arrives into what draws the user's attention, by the settings
// and by how the window is seen: the tab blinks at once; the popup (for the
// slice's last message that asks for one), a sound, the tray and the
// taskbar are gathered over a slice of received datagrams and asked for
// once at its end. Without a view (a terminal) nothing is asked for.
class TNotificationPolicy {
public:
  explicit TNotificationPolicy(const TChatContext &context);

  void SetView(IAttentionView *view) { View = view; }

  void BeginSlice();
  void EndSlice();

  // A message passed the Ready state's filter: its sound.
  void MessageArrived(bool privateToMe, bool publicFromOther);
  // A message was written to its page.
  void MessageShown(TPage page, bool isOwn, const QString &nick, const QString &text, int32_t color);
  // A contact announced itself (before the list knows whether it is new).
  void ContactEntering(bool isOwn);
  // A contact came or went, as the line on the page says.
  void PresenceShown(bool isOwn, const QString &nick, const QString &line);

private:
  bool SoundsAllowed() const;
  void SoundIfOn(TSetting<bool> enabled, TSetting<QString> file);
  // Asked once a slice: the answer asks the display server.
  bool ChatObscured();

  const TChatContext &Ctx;
  IAttentionView *View = nullptr;
  TAttention Pending;
  std::optional<bool> Obscured;
};
