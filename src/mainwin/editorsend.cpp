// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorsend.h"
#include "stringids.h"

#include "chatcontext.h"
#include "chatcore.h"
#include "chatsession.h"
#include "codepage.h"
#include "editcommands.h"
#include "langcontrol.h"
#include "mainform.h"
#include "mainframe.h"
#include "messageeditor.h"
#include "personpages.h"
#include "recipienthint.h"
#include "textformat.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

// Underlines the characters at `spans` in red, as a spelling checker marks
// a word, and shades them; the marks go as soon as the text changes.
void MarkUnsendable(QTextEdit &editor, const QList<std::pair<qsizetype, qsizetype>> &spans) {
  QList<QTextEdit::ExtraSelection> marks;
  for (const auto &[at, length] : spans) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(editor.document());
    mark.cursor.setPosition(static_cast<int>(at));
    mark.cursor.setPosition(static_cast<int>(at + length), QTextCursor::KeepAnchor);
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(Qt::red);
    mark.format.setBackground(QColor(255, 0, 0, 64));
    marks.append(mark);
  }
  editor.setExtraSelections(marks);
}

} // namespace

TEditorSend::TEditorSend(TMainForm &form, TChatSession &session, const TLangControl &lang)
    : Form(form), Session(session), Lang(lang), CodePage(session.CodePage()) {
  QTextEdit &editor = Form.Editor();
  QObject::connect(&editor, &QTextEdit::textChanged, &editor, [&editor] {
    if (!editor.extraSelections().isEmpty())
      editor.setExtraSelections({});
  });
}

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

void TEditorSend::WhenSendable(std::function<void()> send) {
  if (Asking)
    return; // the question is open: it decides
  const QList<std::pair<qsizetype, qsizetype>> spans = CodePage.Unsendable(Form.Editor().toPlainText());
  if (spans.isEmpty()) {
    send();
    return;
  }
  MarkUnsendable(Form.Editor(), spans);
  auto *box = new QMessageBox(QMessageBox::Warning, Lang.GetString(Str::UnsendableCaption),
                              FillPlaceholder(Lang.GetString(Str::UnsendableQuestion), CodePage.Name()),
                              QMessageBox::NoButton, &Form);
  box->setObjectName(u"UnsendableQuestion"_s);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  QPushButton *sendAnyway = box->addButton(Lang.GetString(Str::SendWithQuestionMarks), QMessageBox::AcceptRole);
  sendAnyway->setObjectName(u"btSendAnyway"_s);
  QPushButton *cancel = box->addButton(Lang.GetString(Str::ParamsCancel), QMessageBox::RejectRole);
  cancel->setObjectName(u"btCancel"_s);
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  Asking = true;
  QObject::connect(box, &QMessageBox::finished, &Form, [this, box, sendAnyway, send = std::move(send)] {
    Asking = false;
    if (box->clickedButton() == sendAnyway)
      send();
    else
      Form.Editor().setFocus(); // the marks show what to change
  });
  box->open();
}

void TEditorSend::SendConference() {
  if (!Session.IsReady()) {
    Waiting = [this] { SendConference(); };
    Form.statusBar()->showMessage(Lang.GetString(Str::SendWaitsForReady));
    return;
  }
  WhenSendable([this] { SendConferenceNow(); });
}

void TEditorSend::SendPrivate() {
  if (!Session.IsReady()) {
    Waiting = [this] { SendPrivate(); };
    Form.statusBar()->showMessage(Lang.GetString(Str::SendWaitsForReady));
    return;
  }
  WhenSendable([this] { SendPrivateNow(); });
}

void TEditorSend::SendToPerson(const QString &nick) {
  if (!Session.IsReady()) {
    Waiting = [this, nick] { SendToPerson(nick); };
    Form.statusBar()->showMessage(Lang.GetString(Str::SendWaitsForReady));
    return;
  }
  WhenSendable([this, nick] { SendToPersonNow(nick); });
}

void TEditorSend::Reply(const QString &nick, const QString &text) {
  if (Session.IsReady() && CodePage.Unsendable(text).isEmpty() &&
      Session.SendPrivate(nick, text, Style()) == TSendOutcome::Sent)
    return;
  // The page first: each page keeps the editor's text of its own.
  const bool ownPage = Form.People().PageOf(nick) != nullptr;
  Form.Frame().ShowConversation(nick);
  const QString held = Form.Editor().toPlainText();
  SetEditorText((held.isEmpty() ? QString() : held + u'\n') + (ownPage ? QString() : nick + u": "_s) + text);
  Form.Editor().setFocus();
}

void TEditorSend::ChatReady(bool ready) {
  if (!ready || !Waiting)
    return;
  Form.statusBar()->clearMessage();
  // What the editor holds now goes: the user may have gone on typing.
  const std::function<void()> send = std::move(Waiting);
  Waiting = nullptr;
  send();
}

void TEditorSend::SendConferenceNow() {
  if (Session.SendPublic(Form.Editor().toPlainText(), Style()) != TSendOutcome::Sent)
    return;
  SetEditorText(QString());
  Form.Editor().setFocus();
}

void TEditorSend::SendPrivateNow() {
  const TAddressForm form = ParseAddressForm(Form.Editor().toPlainText());
  switch (Session.SendPrivate(form.Address, form.Body, Style())) {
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

void TEditorSend::SendToPersonNow(const QString &nick) {
  switch (Session.SendPrivate(nick, Form.Editor().toPlainText(), Style())) {
  case TSendOutcome::Sent:
    SetEditorText(QString());
    Form.Editor().setFocus();
    break;
  case TSendOutcome::NoRecipient:
    // Gone: the text stays for the user to send elsewhere or later.
    Form.People().WriteAbout(nick, SeenLine(TLineKind::Failure, TPage::Private,
                                            FillPlaceholder(Lang.GetString(Str::PersonNotInChat), nick)));
    break;
  case TSendOutcome::Empty:
  case TSendOutcome::NotNow:
    break;
  }
}
