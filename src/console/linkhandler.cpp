// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkhandler.h"

#include "addressing.h"
#include "linkscan.h"
#include "messageeditor.h"

#include <QTimer>

using namespace Qt::StringLiterals;

TLinkHandler::TLinkHandler(TMessageEditor *editor, QObject *parent)
    : QObject(parent), Editor(editor), Opener(new TDesktopOpener(this)) {
  connect(Opener, &TDesktopOpener::Failed, this, &TLinkHandler::OpenFailed);
  OpenLink = [this](const QString &link) { return Opener->Open(DesktopUrl(link), link); };
}

QString TLinkHandler::DesktopUrl(const QString &link) {
  if (link.startsWith(u"www."))
    return u"http://"_s + link;
  if (link.startsWith(u"\\\\"))
    return u"smb://"_s + link.mid(2).replace(u'\\', u'/');
  return link;
}

void TLinkHandler::OpenClickedLink(const QString &link, Qt::MouseButton) {
  const QString text = ToCodePage ? ToCodePage(link) : link;
  if (IsPresent && IsPresent(text)) {
    const QTextCursor cursor = Editor->textCursor();
    const TEditorState after = AddressContact(
        {Editor->toPlainText(), cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()}, text,
        IsPresent);
    Editor->setPlainText(after.Text);
    QTextCursor placed = Editor->textCursor();
    placed.setPosition(after.Caret);
    placed.setPosition(after.Caret + after.SelectionLength, QTextCursor::KeepAnchor);
    Editor->setTextCursor(placed);
  } else {
    OpenAddress(text);
  }
  Editor->setFocus();
}

void TLinkHandler::OpenAddress(const QString &link) {
  if (!IsShellLink(link))
    return;
  Pending = link;
  QTimer::singleShot(0, this, &TLinkHandler::OpenPendingLink);
}

void TLinkHandler::OpenPendingLink() {
  if (!Pending.isEmpty() && OpenLink && !OpenLink(Pending))
    Q_EMIT OpenFailed(Pending, TOpenFailure::NoOpener);
}
