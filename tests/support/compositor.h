// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A headless Wayland compositor of a test's own, on a socket in a folder
// of the test's: weston, or sway, which also tells its windows' events
// (focus, urgency) over its IPC socket. It is ended when the object goes,
// and with the test when the test is killed or aborts.
class TCompositor {
public:
  bool StartWeston(const QString &folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    Process.setProcessEnvironment(env);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    Process.start(QStringLiteral("weston"),
                  {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=wayland-quillo"),
                   QStringLiteral("--width=1280"), QStringLiteral("--height=800"), QStringLiteral("--idle-time=0")});
    return Started(folder, QStringLiteral("wayland-quillo"));
  }
  // sway refuses to run as root: there it runs as nobody, in a runtime
  // folder of nobody's; the test's programs reach its sockets as root.
  // Lines of sway's configuration may be added (criteria, rules).
  bool StartSway(const QString &folder, const QByteArray &moreConfig = {}) {
    QFile config(folder + QStringLiteral("/sway.conf"));
    if (!config.open(QIODevice::WriteOnly) || config.write("output HEADLESS-1 resolution 1280x800\n"
                                                           "xwayland disable\n"
                                                           "focus_on_window_activation urgent\n" +
                                                           moreConfig) < 0)
      return false;
    config.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    Process.setProcessEnvironment(env);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
    if (::geteuid() == 0) {
      if (::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) != 0)
        return false;
      // A change of user clears the end-with-the-test signal: setpriv sets
      // it again after the change.
      command = QStringList{QStringLiteral("setpriv"),          QStringLiteral("--reuid=65534"),
                            QStringLiteral("--regid=65534"),    QStringLiteral("--clear-groups"),
                            QStringLiteral("--pdeathsig=TERM"), QStringLiteral("--")} +
                command;
    }
    Process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    Process.start(command.takeFirst(), command);
    if (!Started(folder, QStringLiteral("wayland-1")))
      return false;
    // The IPC socket comes a moment after the display's (later still on a
    // busy machine).
    QStringList ipc;
    for (int i = 0; i < 100 && Process.state() == QProcess::Running; ++i) {
      ipc = QDir(folder).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
      if (!ipc.isEmpty())
        break;
      Process.waitForReadyRead(100);
    }
    if (ipc.isEmpty())
      return false;
    Ipc = folder + QLatin1Char('/') + ipc.first();
    return true;
  }
  // The window events of sway, one line each, from now on.
  bool WatchWindows() {
    Events.start(QStringLiteral("swaymsg"),
                 {QStringLiteral("-s"), Ipc, QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("-t"),
                  QStringLiteral("subscribe"), QStringLiteral("[\"window\"]")});
    return Events.waitForStarted(10000);
  }
  // Waits (at most 20 s) for a window event of this change to the window
  // of the program with this application id.
  bool WaitForWindowEvent(const QString &change, const QString &appId) {
    for (int i = 0; i < 200; ++i) {
      while (Events.canReadLine()) {
        const QJsonObject event = QJsonDocument::fromJson(Events.readLine()).object();
        if (event.value(QStringLiteral("change")).toString() == change &&
            event.value(QStringLiteral("container")).toObject().value(QStringLiteral("app_id")).toString() == appId)
          return true;
      }
      Events.waitForReadyRead(100);
    }
    return false;
  }
  // Starts weston in a folder of its own and points Qt's Wayland platform,
  // and every program started afterwards, at it.
  bool StartWestonForQt() {
    if (!Folder.isValid() || !StartWeston(Folder.path()))
      return false;
    qputenv("WAYLAND_DISPLAY", Socket.toUtf8());
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
    return true;
  }
  // Whether Qt's Wayland plugin is installed (qt6-wayland).
  static bool QtCanSpeakWayland() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms/libqwayland-generic.so"));
  }
  TCompositor() = default;
  TCompositor(const TCompositor &) = delete;
  TCompositor &operator=(const TCompositor &) = delete;
  ~TCompositor() {
    for (QProcess *process : {&Events, &Process}) {
      if (process->state() == QProcess::NotRunning)
        continue;
      process->terminate();
      if (!process->waitForFinished(5000))
        process->kill();
    }
  }
  QString Socket;
  QString Ipc;
  QProcess Process;
  QProcess Events;

private:
  static constexpr uid_t Nobody = 65534;
  QTemporaryDir Folder;
  // It is up once its socket is there (bounded: 10 s).
  bool Started(const QString &folder, const QString &socket) {
    if (!Process.waitForStarted(10000))
      return false;
    Socket = folder + QLatin1Char('/') + socket;
    for (int i = 0; i < 100 && !QFile::exists(Socket) && Process.state() == QProcess::Running; ++i)
      Process.waitForReadyRead(100);
    return QFile::exists(Socket);
  }
};
