// SPDX-License-Identifier: GPL-3.0-or-later
#include "contactview.h"

#include "contacticons.h"

#include <QMouseEvent>

TContactView::TContactView(TContactList &contacts, QWidget *parent) : QListWidget(parent), Contacts(contacts) {
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setIconSize(QSize(16, 16));
  setUniformItemSizes(true);
  setWordWrap(false);
  Contacts.SetObserver(this);
  Rebuild();
}

TContactView::~TContactView() { Contacts.SetObserver(nullptr); }

void TContactView::Rebuild() {
  clear();
  for (const TContactInfo *contact : Contacts.SortedContacts()) {
    auto *item = new QListWidgetItem(ContactIcon(IconIndex(*contact)), Contacts.DisplayName(*contact), this);
    item->setData(Qt::UserRole, contact->Nic);
    item->setFlags(Qt::ItemIsEnabled);
  }
}

int TContactView::ItemIndexOf(const QByteArray &nick) const {
  for (int i = 0; i < count(); ++i) {
    if (item(i)->data(Qt::UserRole).toByteArray() == nick)
      return i;
  }
  return -1;
}

QStringList TContactView::Captions() const {
  QStringList captions;
  for (int i = 0; i < count(); ++i)
    captions.append(item(i)->text());
  return captions;
}

// Contacts come and go a few at a time; rebuilding keeps the sort order
// exactly the list's.
void TContactView::ContactAdded(const TContactInfo &) { Rebuild(); }
void TContactView::ContactRemoved(const QByteArray &) { Rebuild(); }
void TContactView::ContactsCleared() { clear(); }

void TContactView::ContactChanged(const TContactInfo &contact) {
  if (const int i = ItemIndexOf(contact.Nic); i >= 0)
    item(i)->setIcon(ContactIcon(IconIndex(contact)));
}

void TContactView::mousePressEvent(QMouseEvent *event) {
  const QListWidgetItem *hit = itemAt(event->position().toPoint());
  const QByteArray nick = hit ? hit->data(Qt::UserRole).toByteArray() : QByteArray();
  if (event->button() == Qt::LeftButton) {
    if (hit) {
      const bool modified = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
      const auto &handler = modified ? OnQuoteContact : OnAddressContact;
      if (handler)
        handler(hit->text());
    }
  } else if (event->button() == Qt::RightButton) {
    if (OnContextMenu)
      OnContextMenu(event->globalPosition().toPoint(), nick);
  }
  clearSelection();
  setCurrentItem(nullptr);
  event->accept();
}

void TContactView::mouseMoveEvent(QMouseEvent *event) {
  viewport()->setCursor(itemAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  clearSelection();
}
