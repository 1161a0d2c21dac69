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
  const QFont font = Form.Editor().font();
  return {Form.MessageColor(), font.bold(), font.italic()};
}

void TEditorSend::SetEditorText(const QString &text) {
  Form.Editor().setPlainText(text);
  QTextCursor end = Form.Editor().textCursor();
  end.movePosition(QTextCursor::End);
  Form.Editor().setTextCursor(end);
  Form.EditCommands().UpdateEditCommands();
}

void TEditorSend::SendConference() {
  if (Sender.SendPublic(Form.Editor().toPlainText(), Style()) != TSendOutcome::Sent)
    return;
  SetEditorText(QString());
  Form.Editor().setFocus();
}

void TEditorSend::SendPrivate() {
  const TAddressForm form = ParseAddressForm(Form.Editor().toPlainText());
  switch (Sender.SendPrivate(form.Address, form.Body, Style())) {
  case TSendOutcome::Sent:
    // The next message goes to the same contact.
    SetEditorText(form.Address + u": "_s);
    Form.Editor().setFocus();
    break;
  case TSendOutcome::NoRecipient:
    if (!Hint)
      Hint = std::make_unique<TRecipientHint>();
    Hint->ShowOver(Form.Editor(), Lang.GetString(Str::YouHaveToSelectRecipient));
    break;
  case TSendOutcome::Empty:
  case TSendOutcome::NotNow:
    break;
  }
}
