// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "consoleline.h"

#include <QString>

#include <cstdint>
#include <optional>

// What the chat engine gives out to the program around it, as values
// (console lines are the console's own TConsoleLine), and the two small
// views it writes them to. The chat window implements both, quillo-term
// only the console; the rest (the chat state, the registration) comes as
// signals of TChatSession. All on the main thread.

// The colour and style of a message the user sends.
struct TMessageStyle {
  int32_t Color = 0; // 0x00BBGGRR
  bool IsBold = false;
  bool IsItalic = false;
};

class IConsoleView {
public:
  virtual ~IConsoleView() = default;
  virtual void WriteLine(const TConsoleLine &line) = 0;
  // Around a slice of received datagrams: a view that draws may gather the
  // lines written between them and show them at once, at EndBatch. A view
  // that writes each line as it comes leaves them alone.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// A popup with a message or a presence line.
struct TPopupRequest {
  QString Nick;
  QString Text;
  int32_t Color = 0;
  bool IsPrivate = false;
  int ShowTime = 0; // seconds
  bool Animated = false;
  bool IsPresence = false; // someone came or went: never in place of a message
};

// What a slice of received datagrams asks of the desktop, as the
// notification policy decided from the settings.
struct TAttention {
  std::optional<TPopupRequest> Popup;
  QString Sound;      // a file to play
  bool Alert = false; // the tray icon blinks and the taskbar entry asks for attention
  int Unread = 0;     // messages of others that came while the chat was out of view
  bool IsEmpty() const { return !Popup && Sound.isEmpty() && !Alert && Unread == 0; }
};

// A window that can draw the user's attention, and says how it is seen.
class IAttentionView {
public:
  virtual ~IAttentionView() = default;
  // A message arrived on this page.
  virtual void BlinkTab(TPage page) = 0;
  virtual void DrawAttention(const TAttention &attention) = 0;
  // The chat window is not in plain view (covered, minimised or hidden).
  virtual bool IsChatObscured() const = 0;
  // The main window is minimised or hidden.
  virtual bool IsMinimizedOrHidden() const = 0;
  // The program is the active application.
  virtual bool IsProgramActive() const = 0;
};
