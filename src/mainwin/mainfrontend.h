// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"
#include "sound.h"

#include <QElapsedTimer>

class TLangControl;
class TMainForm;

// The chat engine's views in the chat program: console lines go to the
// main window's pages (and, for a screen reader, the lines of others are
// announced), attention to its tabs, popup, tray, taskbar entry and the
// sound player.
class TMainFrontEnd : public IConsoleView, public IAttentionView {
public:
  TMainFrontEnd(TMainForm &form, const TLangControl &lang);

  void WriteLine(const TConsoleLine &line) override;
  void BeginBatch() override;
  void EndBatch() override;

  void BlinkTab(TPage page) override;
  void DrawAttention(const TAttention &attention) override;
  bool IsChatObscured() const override;
  bool IsMinimizedOrHidden() const override;
  bool IsProgramActive() const override;

private:
  // A line of someone else's (a message, a presence) spoken by a screen
  // reader; the user's own lines are not.
  void Announce(const TConsoleLine &line);

  TMainForm &Form;
  const TLangControl &Lang;
  // A slice of datagrams may bring hundreds of lines: a screen reader is
  // given the first few of each.
  static constexpr int AnnouncedPerBatchMax = 8;
  bool InBatch = false;
  int AnnouncedInBatch = 0;
  TSoundPlayer Sounds;
  // The answer asks the display server: a stream of messages asks again
  // after ObscuredCacheMs at the soonest.
  static constexpr int ObscuredCacheMs = 250;
  mutable QElapsedTimer ObscuredAsked;
  mutable bool Obscured = false;
};
