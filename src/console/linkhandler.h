// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktopopener.h"

#include <QObject>
#include <QString>

#include <functional>

class TMessageEditor;

// What a click on a link does: a present contact's nick addresses the next
// message to that contact; an address with one of the six openable
// prefixes (and https) is opened by the desktop, after the click has been handled;
// anything else does nothing. The editor gets the focus in every case.
class TLinkHandler : public QObject {
  Q_OBJECT

public:
  explicit TLinkHandler(TMessageEditor *editor, QObject *parent = nullptr);

  // The link text as the chat's code page holds it (what it cannot hold
  // becomes "?"), so it compares with nicks as they travel.
  std::function<QString(const QString &)> ToCodePage;
  std::function<bool(const QString &nick)> IsPresent;
  // Asks the desktop to open the link; false when it could not at once.
  // Default: the desktop's program for it, whose failure comes later.
  std::function<bool(const QString &link)> OpenLink;

  void OpenClickedLink(const QString &link, Qt::MouseButton button);
  // Opens an address with one of the openable prefixes, after the click
  // that asked for it has been handled; does nothing with anything else.
  void OpenAddress(const QString &link);
  const QString &PendingLink() const { return Pending; }
  // Opens the pending link (the deferred step).
  void OpenPendingLink();

  // The URL the desktop is given for a link: "www." gets http://, and a
  // network path \\server\share becomes smb://server/share.
  static QString DesktopUrl(const QString &link);

Q_SIGNALS:
  // The desktop could not open the link.
  void OpenFailed(const QString &link, TOpenFailure why);

private:
  TMessageEditor *Editor = nullptr;
  TDesktopOpener *Opener = nullptr;
  QString Pending;
};
