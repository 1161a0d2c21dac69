// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// The two message pages of the console.
enum class TPage { Conference, Private };

// The colour and style of the user's own message font.
struct TEditorFont {
  int32_t Color = 0; // 0x00BBGGRR
  bool IsBold = false;
  bool IsItalic = false;
};

// Everything the chat engine asks of the program around it: the main window
// in the chat program, the terminal in quillo-term, a fake in tests. The
// engine calls these on the main thread only.
class IChatFrontEnd {
public:
  virtual ~IChatFrontEnd() = default;

  // The console (texts are as the user reads them).
  virtual void WriteMessageLine(TPage page, bool withTime, bool scroll, int32_t color, const QString &nick,
                                const QString &recipient, const QString &text, bool isPrivate, bool isOwn,
                                bool isContinuation) = 0;
  virtual void WriteSystemLine(TPage page, bool withTime, bool scroll, const QString &text) = 0;
  virtual void WriteNoticeLine(TPage page, bool scroll, const QString &text) = 0;
  virtual void WriteErrorLine(TPage page, bool scroll, const QString &text, int error) = 0;
  virtual bool AutoScroll() const = 0;
  // Around a slice of received datagrams: the lines written between them
  // may be gathered and shown at once, at EndBatch.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}

  // Drawing the user's attention.
  virtual void BlinkConferenceTab() = 0;
  virtual void BlinkPrivateTab() = 0;
  virtual void ShowPopup(const QString &nick, const QString &text, int32_t color, bool isPrivate, int showTime,
                         bool animated) = 0;
  virtual void TrayBlinkOn() = 0;
  virtual void FlashTaskbarButton() = 0;
  virtual void PlaySound(const QString &path) = 0;
  // The chat window is not in plain view (covered, minimised or hidden).
  virtual bool IsChatObscured() const = 0;
  // The main window is minimised or hidden.
  virtual bool IsMinimizedOrHidden() const = 0;
  // The program is the active application.
  virtual bool IsProgramActive() const = 0;

  // The status bar.
  virtual void ShowChatState(const QString &text) = 0;
  virtual void UpdateNickPanel() = 0;

  // Modal steps of the registration; both return when the user closed them.
  // The registration dialog may change `user_name` and `user_gender`; it
  // returns false only when the program gives up registering (a terminal
  // client that cannot ask for another nick), and nothing is sent then.
  virtual bool ShowRegistrationDialog(bool registeredOnce) = 0;
  virtual void ShowNickClashWarning(const QString &text) = 0;

  // The message editor.
  virtual QString EditorText() const = 0;
  virtual void SetEditorText(const QString &text) = 0; // caret at the end
  virtual TEditorFont EditorFont() const = 0;
  virtual void FocusEditor() = 0;
  virtual void UpdateEditCommands() = 0;
  virtual void ShowRecipientHint(const QString &text) = 0;

  // The pause between the parts of a long message: `ms` milliseconds in
  // which the program stays responsive, then its pending events.
  virtual void PauseBetweenParts(int ms) = 0;
};
