// SPDX-License-Identifier: GPL-3.0-or-later
#include "autorun.h"

#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString AutorunEntryPath(const QString &configRoot) {
  const QString root =
      configRoot.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : configRoot;
  return root + u"/autostart/QuilloChat.desktop"_s;
}

QString QuoteForExec(const QString &path) {
  QString quoted = u"\""_s;
  for (const QChar c : path) {
    // Inside double quotes these four are escaped with a backslash; a
    // percent sign is doubled, since Exec gives it a meaning of its own.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  return quoted + u'"';
}

bool EnableAutorun(const QString &programPath, const QString &configRoot) {
  const QString path = AutorunEntryPath(configRoot);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  const QString entry = u"[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Quillo Chat\n"
                        "Comment=Chat with the people on your local network\n"
                        "Exec="_s +
                        QuoteForExec(programPath) +
                        u" /minimized\n"
                        "Icon=org.example.QuilloChat\n"
                        "Terminal=false\n"
                        "StartupWMClass=QuilloChat\n"
                        "X-GNOME-Autostart-enabled=true\n"
                        // KDE starts it once the panel (and its tray) is up.
                        "X-KDE-autostart-after=panel\n"_s;
  return SaveWholeFile(path, entry.toUtf8());
}

bool DisableAutorun(const QString &configRoot) {
  const QString path = AutorunEntryPath(configRoot);
  return !QFile::exists(path) || QFile::remove(path);
}

bool IsAutorunEnabled(const QString &configRoot) { return QFile::exists(AutorunEntryPath(configRoot)); }
