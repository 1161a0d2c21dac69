// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainfrontend.h"

#include "consolepage.h"
#include "eventpause.h"
#include "mainform.h"
#include "messageeditor.h"
#include "recipienthint.h"
#include "sound.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

TMainFrontEnd::TMainFrontEnd(TMainForm &form, TConfig &config) : Form(form), Config(config) {}

TMainFrontEnd::~TMainFrontEnd() = default;

TConsolePage &TMainFrontEnd::Page(TPage page) const {
  return page == TPage::Conference ? *Form.edGeneral : *Form.edPrivate;
}

void TMainFrontEnd::WriteMessageLine(TPage page, bool withTime, bool scroll, int32_t color, const QString &nick,
                                     const QString &recipient, const QString &text, bool isPrivate, bool isOwn,
                                     bool isContinuation) {
  Form.Writer.WriteMessageLine(Page(page), withTime, scroll, color, nick, recipient, text, isPrivate, isOwn,
                               isContinuation);
}

void TMainFrontEnd::WriteSystemLine(TPage page, bool withTime, bool scroll, const QString &text) {
  Form.Writer.WriteSystemLine(Page(page), withTime, scroll, text);
}

void TMainFrontEnd::WriteNoticeLine(TPage page, bool scroll, const QString &text) {
  Form.Writer.WriteNoticeLine(Page(page), scroll, text);
}

void TMainFrontEnd::WriteErrorLine(TPage page, bool scroll, const QString &text, int error) {
  Form.Writer.WriteErrorLine(Page(page), scroll, text, error);
}

bool TMainFrontEnd::AutoScroll() const { return Form.Writer.AutoScroll; }
void TMainFrontEnd::BeginBatch() { Form.Writer.BeginBatch(); }
void TMainFrontEnd::EndBatch() { Form.Writer.EndBatch(); }
void TMainFrontEnd::BlinkConferenceTab() { Form.Core.BlinkConferenceTab(); }
void TMainFrontEnd::BlinkPrivateTab() { Form.Core.BlinkPrivateTab(); }

void TMainFrontEnd::ShowPopup(const QString &nick, const QString &text, int32_t color, bool isPrivate, int showTime,
                              bool animated) {
  Form.Popup().ShowPopup(nick, text, color, isPrivate, showTime, animated);
}

void TMainFrontEnd::TrayBlinkOn() { Form.SetTrayBlinking(true); }
void TMainFrontEnd::FlashTaskbarButton() { Form.FlashTaskbarButton(); }
void TMainFrontEnd::PlaySound(const QString &path) { Sounds.Play(path); }
bool TMainFrontEnd::IsChatObscured() const {
  if (!ObscuredAsked.isValid() || ObscuredAsked.elapsed() >= ObscuredCacheMs) {
    Obscured = Form.IsChatObscured();
    ObscuredAsked.start();
  }
  return Obscured;
}
bool TMainFrontEnd::IsMinimizedOrHidden() const { return Form.isMinimized() || !Form.isVisible(); }
bool TMainFrontEnd::IsProgramActive() const { return QApplication::activeWindow() != nullptr; }
void TMainFrontEnd::ShowChatState(const QString &text) { Form.ShowChatState(text); }
void TMainFrontEnd::UpdateNickPanel() { Form.UpdateNickPanel(); }

bool TMainFrontEnd::ShowRegistrationDialog(bool registeredOnce) {
  return !RegistrationDialog || RegistrationDialog(registeredOnce);
}

void TMainFrontEnd::ShowNickClashWarning(const QString &text) { QMessageBox::warning(&Form, u"Quillo Chat"_s, text); }

QString TMainFrontEnd::EditorText() const { return Form.edMsg->toPlainText(); }

void TMainFrontEnd::SetEditorText(const QString &text) {
  Form.edMsg->setPlainText(text);
  QTextCursor end = Form.edMsg->textCursor();
  end.movePosition(QTextCursor::End);
  Form.edMsg->setTextCursor(end);
}

TEditorFont TMainFrontEnd::EditorFont() const {
  const QFont font = Form.edMsg->font();
  return {Form.MessageColor, font.bold(), font.italic()};
}

void TMainFrontEnd::FocusEditor() { Form.edMsg->setFocus(); }
void TMainFrontEnd::UpdateEditCommands() { Form.Edit->UpdateEditCommands(); }

void TMainFrontEnd::ShowRecipientHint(const QString &text) {
  if (!Hint)
    Hint = std::make_unique<TRecipientHint>();
  Hint->ShowOver(*Form.edMsg, text);
}

void TMainFrontEnd::PauseBetweenParts(int ms) { RunEventsDuring(ms); }
