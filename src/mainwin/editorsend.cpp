// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorsend.h"
#include "stringids.h"

#include "chatcontext.h"
#include "chatsender.h"
#include "editcommands.h"
#include "langcontrol.h"
#include "mainform.h"
#include "messageeditor.h"
#include "recipienthint.h"

using namespace Qt::StringLiterals;

TEditorSend::TEditorSend(TMainForm &form, TChatSender &sender, const TLangControl &lang)
    : Form(form), Sender(sender), Lang(lang) {}

TEditorSend::~TEditorSend() = default;

TMessageStyle TEditorSend::Style() const {
  const QFont font = Form.edMsg->font();
  return {Form.MessageColor, font.bold(), font.italic()};
}

void TEditorSend::SetEditorText(const QString &text) {
  Form.edMsg->setPlainText(text);
  QTextCursor end = Form.edMsg->textCursor();
  end.movePosition(QTextCursor::End);
  Form.edMsg->setTextCursor(end);
  Form.Edit->UpdateEditCommands();
}

void TEditorSend::SendConference() {
  if (Sender.SendPublic(Form.edMsg->toPlainText(), Style()) != TSendOutcome::Sent)
    return;
  SetEditorText(QString());
  Form.edMsg->setFocus();
}

void TEditorSend::SendPrivate() {
  const TAddressForm form = ParseAddressForm(Form.edMsg->toPlainText());
  switch (Sender.SendPrivate(form.Address, form.Body, Style())) {
  case TSendOutcome::Sent:
    // The next message goes to the same contact.
    SetEditorText(form.Address + u": "_s);
    Form.edMsg->setFocus();
    break;
  case TSendOutcome::NoRecipient:
    if (!Hint)
      Hint = std::make_unique<TRecipientHint>();
    Hint->ShowOver(*Form.edMsg, Lang.GetString(Str::YouHaveToSelectRecipient));
    break;
  case TSendOutcome::Empty:
  case TSendOutcome::NotNow:
    break;
  }
}
