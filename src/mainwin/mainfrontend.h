// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"
#include "sound.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class TRecipientHint;
class TConfig;
class TMainForm;

// The chat engine's front end in the chat program: every request goes to
// the main window's console, tabs, popup, tray and editor.
class TMainFrontEnd : public IChatFrontEnd {
public:
  TMainFrontEnd(TMainForm &form, TConfig &config);
  ~TMainFrontEnd() override;

  // The registration dialog (the program supplies it).
  std::function<bool(bool registeredOnce)> RegistrationDialog;

  void WriteMessageLine(TPage page, bool withTime, bool scroll, int32_t color, const QString &nick,
                        const QString &recipient, const QString &text, bool isPrivate, bool isOwn,
                        bool isContinuation) override;
  void WriteSystemLine(TPage page, bool withTime, bool scroll, const QString &text) override;
  void WriteNoticeLine(TPage page, bool scroll, const QString &text) override;
  void WriteErrorLine(TPage page, bool scroll, const QString &text, int error) override;
  bool AutoScroll() const override;
  void BeginBatch() override;
  void EndBatch() override;
  void BlinkConferenceTab() override;
  void BlinkPrivateTab() override;
  void ShowPopup(const QString &nick, const QString &text, int32_t color, bool isPrivate, int showTime,
                 bool animated) override;
  void TrayBlinkOn() override;
  void FlashTaskbarButton() override;
  void PlaySound(const QString &path) override;
  bool IsChatObscured() const override;
  bool IsMinimizedOrHidden() const override;
  bool IsProgramActive() const override;
  void ShowChatState(const QString &text) override;
  void UpdateNickPanel() override;
  bool ShowRegistrationDialog(bool registeredOnce) override;
  void ShowNickClashWarning(const QString &text) override;
  QString EditorText() const override;
  void SetEditorText(const QString &text) override;
  TEditorFont EditorFont() const override;
  void FocusEditor() override;
  void UpdateEditCommands() override;
  void ShowRecipientHint(const QString &text) override;
  void PauseBetweenParts(int ms) override;

private:
  class TConsolePage &Page(TPage page) const;

  TMainForm &Form;
  TConfig &Config;
  TSoundPlayer Sounds;
  std::unique_ptr<TRecipientHint> Hint; // made when first needed
  // The answer asks the display server: a stream of messages asks again
  // after ObscuredCacheMs at the soonest.
  static constexpr int ObscuredCacheMs = 250;
  mutable QElapsedTimer ObscuredAsked;
  mutable bool Obscured = false;
};
