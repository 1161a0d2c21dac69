// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// One notification for the desktop's notification service.
struct TDesktopNotification {
  QString Kind;       // a new one of the same kind replaces the one shown
  QString Summary;    // plain text
  QString Body;       // plain text: never read as markup
  QImage Icon;        // empty: the program's icon
  int TimeoutMs = -1; // -1: as the desktop likes
  enum class TUrgency : uint8_t { Low, Normal, Critical } Urgency = TUrgency::Normal;
  bool SuppressSound = false; // the program plays a sound of its own
  QString ReplyLabel;         // where the service takes an answer typed into the notification: its button
};

// The freedesktop notification service (org.freedesktop.Notifications) on
// the session bus: shows notifications with a default action, replaces the
// previous one of the same kind, and tells when the user clicked one. A
// notification that no service takes comes back by Failed, so that the
// caller can show it in another way.
class TDesktopNotifications : public QObject {
  Q_OBJECT

public:
  // `desktopEntry`: the installed menu entry's name, without ".desktop",
  // by which the desktop finds the program's icon and name.
  TDesktopNotifications(QString appName, QString desktopEntry, QObject *parent = nullptr);
  ~TDesktopNotifications() override;

  void Show(const TDesktopNotification &notification);
  // Takes the one of this kind off the screen (its news was seen).
  void Withdraw(const QString &kind);
  // Whether some program owns the service name now (a quick local ask).
  bool ServiceRunning() const;

  // The body as the service is given it: escaped where the service reads
  // markup, so that "<b>" in a message shows as typed.
  static QString BodyText(const QString &text, bool serviceReadsMarkup);

Q_SIGNALS:
  // The user clicked a notification of ours (its default action). Where
  // the service sent an activation token first, it is in the process's
  // XDG_ACTIVATION_TOKEN, for the window to take the focus on Wayland.
  void Activated(const QString &kind);
  void Failed(const TDesktopNotification &notification);
  // The user answered in a notification of this kind (one that asked for
  // an answer, where the service offers inline replies).
  void Replied(const QString &kind, const QString &text);

private Q_SLOTS:
  void OnActionInvoked(uint id, const QString &action);
  void OnActivationToken(uint id, const QString &token);
  void OnClosed(uint id, uint reason);
  void OnReplied(uint id, const QString &text);

private:
  void AskCapabilities();
  std::optional<QString> KindOf(uint id) const;

  QString AppName;
  QString DesktopEntry;
  std::map<QString, uint> Shown; // kind -> the id of the one on screen
  // A click can be read before the answer that gives its notification's id
  // (both come over the bus, but the answer through a watcher): such a
  // click waits here, a few at most, for that answer.
  std::map<uint, QString> EarlyActions;
  std::optional<bool> ReadsMarkup; // unknown until the service has said
  bool TakesReplies = false;       // the service's "inline-reply" capability
  bool Asking = false;             // for the capabilities
  std::vector<TDesktopNotification> AwaitingCapabilities;
  bool Connected = false;
};
