// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"

#include <QObject>

#include <functional>
#include <map>

class QIcon;
class TConfig;
class TDesktopNotifications;
class TLangControl;
class TMainFrame;

// Shows a message that came while the chat was out of view: in the
// sliding popup or through the desktop's notifications, as the settings
// and the desktop say (a window cannot place itself on Wayland). A
// notification that no service takes is shown in the popup instead, and a
// click on either brings the chat up on the message's page.
class TMessageNotifier : public QObject {
  Q_OBJECT

public:
  TMessageNotifier(const TConfig &config, const TLangControl &lang, TMainFrame &frame,
                   std::function<QIcon(const QString &nick)> contactIcon);
  ~TMessageNotifier() override;

  // `chatPlaysSound`: the chat plays its own sound for it (the desktop's is
  // then left out).
  void Show(const TPopupRequest &request, bool chatPlaysSound = false);
  // Whether messages go to the desktop's notifications now.
  bool UsesDesktopNotifications() const;
  // The user has the window in front: message notifications are withdrawn.
  // Someone's coming or going never takes the place of a message that is
  // not seen yet.
  void Seen();

Q_SIGNALS:
  // The user answered a private message's notification: `text` to `nick`.
  void ReplyRequested(const QString &nick, const QString &text);

private:
  void ShowPopup(const TPopupRequest &request);
  TDesktopNotifications &Desktop();

  const TConfig &Config;
  const TLangControl &Lang;
  TMainFrame &Frame;
  std::function<QIcon(const QString &)> ContactIcon;
  TDesktopNotifications *Notifications = nullptr; // made when first needed
  std::map<QString, TPopupRequest> Asked;         // by kind: what a failed notification showed
  bool PopupShowsMessage = false;                 // the popup on screen holds a message
};
