// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMenu>

class QAction;
class TContactList;

// The contact list's menu: "Ignore" for the contact under the pointer
// (ticked while the contact is ignored) and the list's update command.
class TContactMenu : public QMenu {
  Q_OBJECT

public:
  TContactMenu(const TContactList &contacts, QAction *updateClients, QWidget *parent = nullptr);

  // Opens at `globalPos` for `nick` (empty: below the last row, no contact).
  void ShowFor(const QPoint &globalPos, const QByteArray &nick);
  void SetIgnoreText(const QString &text);

Q_SIGNALS:
  // "Ignore" was chosen for the contact with `nick`: `ignored` is the tick
  // it asks for.
  void IgnoreRequested(const QByteArray &nick, bool ignored);
  // A command of the menu ran; the editor takes the keys again.
  void Done();

private:
  const TContactList &Contacts;
  QAction *mipIgnore = nullptr;
  QByteArray Target;
};
