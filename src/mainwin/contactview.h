// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contactlist.h"

#include <QCollator>
#include <QIcon>
#include <QListWidget>

#include <array>
#include <functional>
#include <vector>

// The contact list panel's view: one line per contact with its icon,
// sorted by nick in the user's locale, letter case aside. It mirrors a
// TContactList through the list's observer, a row at a time: a contact
// that comes is put in its place, one that goes takes its row along, so
// a LAN of thousands costs a binary search per change. The seven icons
// are drawn once and shared by every row.
class TContactView : public QListWidget, public IContactListObserver {
  Q_OBJECT

public:
  explicit TContactView(const TContactList &contacts, QWidget *parent = nullptr);
  ~TContactView() override;

  // Both sort commands give the same order: by nick.
  void SortByNick() { Rebuild(); }
  void SortByGender() { Rebuild(); }
  int ItemIndexOf(const QByteArray &nick) const;
  // The words a screen reader says after a hidden or an ignored contact's
  // nick (the icons show it to the eye).
  void SetStateWords(const QString &hidden, const QString &ignored);
  QStringList Captions() const;

  void ContactAdded(const TContactInfo &contact) override;
  void ContactRemoved(const QByteArray &nick) override;
  void ContactChanged(const TContactInfo &contact) override;
  void ContactsCleared() override;

Q_SIGNALS:
  // A plain click on a contact, and one with Shift, Ctrl or Alt held (or
  // Ctrl+Enter on the contact in hand).
  void AddressRequested(const QString &nick);
  void QuoteRequested(const QString &nick);
  // A double click on a contact, or Enter on the contact in hand: the
  // conversation with it.
  void ConversationRequested(const QString &nick);
  // The right button (or the Menu key, Shift+F10): the context menu at a
  // point of the screen, for the contact under the pointer or in hand
  // (empty for none).
  void ContextMenuRequested(const QPoint &globalPos, const QByteArray &nick);

protected:
  void changeEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  // A row's place in the order: its nick's collation key, computed once.
  struct TRow {
    QCollatorSortKey Key;
    QByteArray Nick;
  };
  void Rebuild();
  QCollatorSortKey KeyOf(const QByteArray &nick) const;
  QListWidgetItem *MakeItem(const TContactInfo &contact) const;
  const QIcon &IconOf(const TContactInfo &contact) const;
  // The row as a screen reader reads it: the nick and its states.
  QString SpokenName(const TContactInfo &contact) const;

  const TContactList &Contacts;
  QCollator Collator;
  mutable std::array<QIcon, 7> Icons; // each drawn when a row first needs it
  std::vector<TRow> Rows;             // in the order of the view's rows
  QString HiddenWord, IgnoredWord;
};
