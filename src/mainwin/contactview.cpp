// SPDX-License-Identifier: GPL-3.0-or-later
#include "contactview.h"

#include "contacticons.h"
#include "memorytrim.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A cleared list this long gives its memory back to the system.
constexpr size_t TrimAfterRows = 256;
} // namespace

TContactView::TContactView(const TContactList &contacts, QWidget *parent) : QListWidget(parent), Contacts(contacts) {
  Collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The mouse addresses a contact with a click and selects nothing; the
  // keyboard reaches the list with Tab and walks it with the arrows, the
  // contact in hand selected so that it shows.
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::TabFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setIconSize(QSize(16, 16));
  setUniformItemSizes(true);
  setWordWrap(false);
  Contacts.SetObserver(this);
  Rebuild();
}

TContactView::~TContactView() { Contacts.SetObserver(nullptr); }

QCollatorSortKey TContactView::KeyOf(const QByteArray &nick) const { return Collator.sortKey(Contacts.SortText(nick)); }

const QIcon &TContactView::IconOf(const TContactInfo &contact) const {
  const int index = IconIndex(contact);
  QIcon &icon = Icons.at(static_cast<size_t>(index));
  if (icon.isNull())
    icon = ContactIcon(index, palette().color(QPalette::Base));
  return icon;
}

QListWidgetItem *TContactView::MakeItem(const TContactInfo &contact) const {
  auto *item = new QListWidgetItem(IconOf(contact), Contacts.DisplayName(contact));
  item->setData(Qt::UserRole, contact.Nick);
  item->setData(Qt::AccessibleTextRole, SpokenName(contact));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QString TContactView::SpokenName(const TContactInfo &contact) const {
  QString name = Contacts.DisplayName(contact);
  if (contact.Hidden && !HiddenWord.isEmpty())
    name += u", "_s + HiddenWord;
  if (contact.Ignored && !IgnoredWord.isEmpty())
    name += u", "_s + IgnoredWord;
  return name;
}

void TContactView::SetStateWords(const QString &hidden, const QString &ignored) {
  HiddenWord = hidden;
  IgnoredWord = ignored;
  for (int i = 0; i < count(); ++i)
    if (const TContactInfo *contact = Contacts.FindContact(item(i)->data(Qt::UserRole).toByteArray()))
      item(i)->setData(Qt::AccessibleTextRole, SpokenName(*contact));
}

void TContactView::Rebuild() {
  clear();
  Rows.clear();
  for (const TContactInfo *contact : Contacts.SortedContacts()) {
    Rows.push_back({KeyOf(contact->Nick), contact->Nick});
    addItem(MakeItem(*contact));
  }
}

int TContactView::ItemIndexOf(const QByteArray &nick) const {
  const QCollatorSortKey key = KeyOf(nick);
  auto it = std::lower_bound(Rows.begin(), Rows.end(), key,
                             [](const TRow &row, const QCollatorSortKey &k) { return row.Key.compare(k) < 0; });
  for (; it != Rows.end() && it->Key.compare(key) == 0; ++it) {
    if (it->Nick == nick)
      return static_cast<int>(it - Rows.begin());
  }
  return -1;
}

QStringList TContactView::Captions() const {
  QStringList captions;
  for (int i = 0; i < count(); ++i)
    captions.append(item(i)->text());
  return captions;
}

// After the contacts of the same key that came before it, as the list's
// own (stable) order has it.
void TContactView::ContactAdded(const TContactInfo &contact) {
  TRow row{KeyOf(contact.Nick), contact.Nick};
  const auto at = std::upper_bound(Rows.begin(), Rows.end(), row,
                                   [](const TRow &a, const TRow &b) { return a.Key.compare(b.Key) < 0; });
  const int index = static_cast<int>(at - Rows.begin());
  Rows.insert(at, std::move(row));
  insertItem(index, MakeItem(contact));
}

void TContactView::ContactRemoved(const QByteArray &nick) {
  const int i = ItemIndexOf(nick);
  if (i < 0)
    return;
  Rows.erase(Rows.begin() + i);
  delete takeItem(i);
}

void TContactView::ContactsCleared() {
  const size_t rows = Rows.size();
  clear();
  Rows = {};
  if (rows >= TrimAfterRows)
    ReturnFreeMemory();
}

void TContactView::ContactChanged(const TContactInfo &contact) {
  if (const int i = ItemIndexOf(contact.Nick); i >= 0) {
    item(i)->setIcon(IconOf(contact));
    item(i)->setData(Qt::AccessibleTextRole, SpokenName(contact));
  }
}

void TContactView::mousePressEvent(QMouseEvent *event) {
  const QListWidgetItem *hit = itemAt(event->position().toPoint());
  const QByteArray nick = hit ? hit->data(Qt::UserRole).toByteArray() : QByteArray();
  if (event->button() == Qt::LeftButton) {
    if (hit) {
      const bool modified = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
      if (modified)
        Q_EMIT QuoteRequested(hit->text());
      else
        Q_EMIT AddressRequested(hit->text());
    }
  } else if (event->button() == Qt::RightButton) {
    Q_EMIT ContextMenuRequested(event->globalPosition().toPoint(), nick);
  }
  clearSelection();
  setCurrentItem(nullptr);
  event->accept();
}

void TContactView::mouseDoubleClickEvent(QMouseEvent *event) {
  const QListWidgetItem *hit = itemAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && hit && !(event->modifiers() & Qt::KeyboardModifierMask))
    Q_EMIT ConversationRequested(hit->text());
  event->accept();
}

void TContactView::changeEvent(QEvent *event) {
  QListWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange)
    return;
  // The icons' outlines follow the list's background (a dark or
  // high-contrast desktop): drawn again, each row given its new one.
  Icons = {};
  for (int i = 0; i < count(); ++i)
    if (const TContactInfo *contact = Contacts.FindContact(item(i)->data(Qt::UserRole).toByteArray()))
      item(i)->setIcon(IconOf(*contact));
}

void TContactView::keyPressEvent(QKeyEvent *event) {
  QListWidgetItem *current = currentItem();
  const QByteArray nick = current ? current->data(Qt::UserRole).toByteArray() : QByteArray();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool menu =
      event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (enter && current) {
    // Enter opens the conversation, as a double click does; Ctrl+Enter
    // quotes the nick, as a click with Ctrl does.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
      Q_EMIT QuoteRequested(current->text());
    else
      Q_EMIT ConversationRequested(current->text());
  } else if (menu) {
    // The menu opens at the contact in hand, or at the list's corner.
    const QRect at = current ? visualItemRect(current) : QRect();
    Q_EMIT ContextMenuRequested(viewport()->mapToGlobal(current ? at.center() : QPoint()), nick);
  } else {
    QListWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TContactView::focusInEvent(QFocusEvent *event) {
  QListWidget::focusInEvent(event);
  // Reached by the keyboard: a contact in hand at once.
  if (!currentItem() && count() > 0)
    setCurrentRow(0);
  if (QListWidgetItem *current = currentItem())
    current->setSelected(true);
}

void TContactView::mouseMoveEvent(QMouseEvent *event) {
  viewport()->setCursor(itemAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (!hasFocus())
    clearSelection();
}
