// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The count on the program's launcher, where the desktop reads one (KDE's
// task manager, Ubuntu's dock, Plank, ...): the com.canonical.Unity
// LauncherEntry interface on the session bus, a signal at each change and
// the state for a dock that asks (Query). Nothing where there is no bus.
class TLauncherEntry : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")

public:
  // `desktopFileName`: the menu entry's name without ".desktop".
  explicit TLauncherEntry(const QString &desktopFileName, QObject *parent = nullptr);
  ~TLauncherEntry() override;

  // The number shown on the launcher; 0 shows none.
  void SetCount(int count);
  // Whether the launcher asks for the user's attention.
  void SetUrgent(bool urgent);

public Q_SLOTS:
  // What a dock that starts after the program asks for.
  QString Query(QVariantMap &properties) const;

private:
  QVariantMap Properties() const;
  void Announce() const;

  QString AppUri;
  QString ObjectPath;
  int Count = 0;
  bool Urgent = false;
  bool Registered = false;
};
