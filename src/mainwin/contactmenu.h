// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMenu>

class QAction;
class TContactList;

// The contact list's menu: "Private Message" and "Ignore" for the contact
// under the pointer ("Ignore" ticked while the contact is ignored) and the
// list's update command.
class TContactMenu : public QMenu {
  Q_OBJECT

public:
  TContactMenu(const TContactList &contacts, QAction *updateClients, QWidget *parent = nullptr);

  // Opens at `globalPos` for `nick` (empty: below the last row, no contact).
  void ShowFor(const QPoint &globalPos, const QByteArray &nick);
  void SetTexts(const QString &privateMessage, const QString &ignore);

Q_SIGNALS:
  // "Ignore" was chosen for the contact with `nick`: `ignored` is the tick
  // it asks for.
  void IgnoreRequested(const QByteArray &nick, bool ignored);
  // "Private Message": the conversation with the contact, by the name the
  // list shows.
  void ConversationRequested(const QString &nick);
  // A command of the menu ran; the editor takes the keys again.
  void Done();

private:
  const TContactList &Contacts;
  QAction *mipPrivate = nullptr;
  QAction *mipIgnore = nullptr;
  QByteArray Target;
};
