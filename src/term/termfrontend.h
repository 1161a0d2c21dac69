// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"

#include <QString>

#include <cstdio>
#include <functional>

// The chat engine's front end on a terminal: console lines on standard
// output, the chat state and prompts on standard error. Nothing here
// blinks, pops up or plays: a terminal is always "in view".
class TTermFrontEnd : public IChatFrontEnd {
public:
  TTermFrontEnd(std::FILE *out, std::FILE *err) : Out(out), Err(err) {}

  // The text of string 111 ("Network error!") for error lines.
  std::function<QString()> NetworkErrorText;
  // The mark of a private message line (the chat's "(private)").
  std::function<QString()> PrivateMark;
  // Around every line written: the input line the user is typing steps
  // aside and comes back below it.
  std::function<void()> BeforeOutput, AfterOutput;
  // Asks for another nick after a clash; false when none can be had.
  std::function<bool()> AskForNick;
  // Told of every change of the chat state.
  std::function<void()> OnChatState;

  void WriteMessageLine(TPage page, bool withTime, bool scroll, int32_t color, const QString &nick,
                        const QString &recipient, const QString &text, bool isPrivate, bool isOwn,
                        bool isContinuation) override;
  void WriteSystemLine(TPage page, bool withTime, bool scroll, const QString &text) override;
  void WriteNoticeLine(TPage page, bool scroll, const QString &text) override;
  void WriteErrorLine(TPage page, bool scroll, const QString &text, int error) override;
  bool AutoScroll() const override { return true; }

  void BlinkConferenceTab() override {}
  void BlinkPrivateTab() override {}
  void ShowPopup(const QString &, const QString &, int32_t, bool, int, bool) override {}
  void TrayBlinkOn() override {}
  void FlashTaskbarButton() override {}
  void PlaySound(const QString &) override {}
  bool IsChatObscured() const override { return false; }
  bool IsMinimizedOrHidden() const override { return false; }
  bool IsProgramActive() const override { return true; }

  void ShowChatState(const QString &text) override;
  void UpdateNickPanel() override {}
  bool ShowRegistrationDialog(bool registeredOnce) override;
  void ShowNickClashWarning(const QString &text) override;

  QString EditorText() const override { return Editor; }
  void SetEditorText(const QString &text) override { Editor = text; }
  TEditorFont EditorFont() const override { return {}; }
  void FocusEditor() override {}
  void UpdateEditCommands() override {}
  void ShowRecipientHint(const QString &text) override;
  void PauseBetweenParts(int ms) override;

  void Write(std::FILE *stream, const QString &text);
  void Line(const QString &text);   // a line on standard output
  void Status(const QString &text); // a line on standard error

private:
  std::FILE *Out;
  std::FILE *Err;
  QString Editor;
};
