// SPDX-License-Identifier: GPL-3.0-or-later
#include "contactmenu.h"

#include "contactlist.h"

using namespace Qt::StringLiterals;

TContactMenu::TContactMenu(const TContactList &contacts, QAction *updateClients, QWidget *parent)
    : QMenu(parent), Contacts(contacts) {
  setObjectName(u"ContactMenu"_s);
  mipPrivate = addAction(QString());
  mipPrivate->setObjectName(u"mipPrivate"_s);
  connect(mipPrivate, &QAction::triggered, this, [this] {
    if (const TContactInfo *contact = Target.isEmpty() ? nullptr : Contacts.FindContact(Target))
      Q_EMIT ConversationRequested(Contacts.DisplayName(*contact));
    else
      Q_EMIT Done();
  });
  mipIgnore = addAction(QString());
  mipIgnore->setObjectName(u"mipIgnore"_s);
  mipIgnore->setCheckable(true);
  connect(mipIgnore, &QAction::triggered, this, [this](bool checked) {
    // The tick shows the list's state again when the menu next opens.
    if (!Target.isEmpty())
      Q_EMIT IgnoreRequested(Target, checked);
    Q_EMIT Done();
  });
  addSeparator();
  addAction(updateClients);
}

void TContactMenu::ShowFor(const QPoint &globalPos, const QByteArray &nick) {
  const TContactInfo *contact = nick.isEmpty() ? nullptr : Contacts.FindContact(nick);
  Target = contact ? nick : QByteArray();
  mipPrivate->setEnabled(contact != nullptr);
  mipIgnore->setEnabled(contact != nullptr);
  mipIgnore->setChecked(contact && contact->Ignored);
  popup(globalPos);
}

void TContactMenu::SetTexts(const QString &privateMessage, const QString &ignore) {
  mipPrivate->setText(privateMessage);
  mipIgnore->setText(ignore);
}
