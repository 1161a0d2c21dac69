// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"
#include "sound.h"

#include <QElapsedTimer>

class TMainForm;

// The chat engine's views in the chat program: console lines go to the
// main window's pages, attention to its tabs, popup, tray, taskbar entry
// and the sound player.
class TMainFrontEnd : public IConsoleView, public IAttentionView {
public:
  explicit TMainFrontEnd(TMainForm &form);

  void WriteLine(const TConsoleLine &line) override;
  void BeginBatch() override;
  void EndBatch() override;

  void BlinkTab(TPage page) override;
  void DrawAttention(const TAttention &attention) override;
  bool IsChatObscured() const override;
  bool IsMinimizedOrHidden() const override;
  bool IsProgramActive() const override;

private:
  class TConsolePage &Page(TPage page) const;

  TMainForm &Form;
  TSoundPlayer Sounds;
  // The answer asks the display server: a stream of messages asks again
  // after ObscuredCacheMs at the soonest.
  static constexpr int ObscuredCacheMs = 250;
  mutable QElapsedTimer ObscuredAsked;
  mutable bool Obscured = false;
};
