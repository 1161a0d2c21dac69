// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

// A system-wide shortcut through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), where a Wayland desktop offers
// one: the program proposes a key, the desktop (and its user) decides, and
// the desktop tells when the shortcut is pressed. Everything is answered
// later, by signals; nothing waits.
class TPortalShortcut : public QObject {
  Q_OBJECT

public:
  explicit TPortalShortcut(QObject *parent = nullptr);
  ~TPortalShortcut() override;

  // Asks for the shortcut, proposing `trigger` in the portal's form
  // ("CTRL+SHIFT+z"); an empty trigger takes the shortcut back.
  void Bind(const QString &description, const QString &trigger);
  bool IsBound() const { return Bound; }
  // How the desktop describes the key it gave the shortcut ("Ctrl+Shift+Z"),
  // where it says; empty otherwise.
  const QString &TriggerDescription() const { return Described; }

  // A Qt key sequence text ("Ctrl+Shift+Z") in the portal's form.
  static QString PortalTrigger(const QString &keySequence);

Q_SIGNALS:
  // The portal's answer: the shortcut is bound (with how the desktop
  // describes its key), or there is no portal, it refused, or its answer
  // did not list the shortcut. Again whenever the desktop changes it.
  void BindingAnswered(bool bound, const QString &triggerDescription);
  // The shortcut was pressed. `activationToken`: the desktop's token for
  // the press, where its portal gives one (Wayland's xdg-activation), with
  // which a window brought up may take the focus; empty otherwise.
  void Pressed(const QByteArray &activationToken);

private Q_SLOTS:
  void OnResponse(uint response, const QVariantMap &results, const QDBusMessage &message);
  void OnActivated(const QDBusObjectPath &session, const QString &shortcut, qulonglong timestamp,
                   const QVariantMap &options);
  void OnShortcutsChanged(const QDBusMessage &message);

private:
  enum class TStep { None, CreatingSession, Binding };
  QString NextToken();
  void Call(const QString &method, const QVariantList &arguments, TStep step);
  void BindInSession();
  // Takes the shortcuts the portal lists as the state of ours.
  void TakeShortcuts(const QVariant &shortcuts);
  void Answer(bool bound, const QString &description);

  TStep Step = TStep::None;
  QString RequestPath; // the request whose answer is awaited
  QDBusObjectPath Session;
  QString Description, Trigger;
  bool Bound = false;
  QString Described;
  int Tokens = 0;
};
