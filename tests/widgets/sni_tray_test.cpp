// SPDX-License-Identifier: GPL-3.0-or-later
// The chat's tray icon where the desktop hosts icons over D-Bus (the
// StatusNotifierItem protocol of KDE Plasma, GNOME's AppIndicator extension
// and Wayland desktops) rather than in an X11 tray: a watcher and host
// played by fake_desktop on a session bus of the test's own, on an Xvfb
// without any X11 tray. Skipped where Xvfb or dbus-daemon is missing.
#include "chatwindow.h"
#include "configtable.h"
#include "mainframe.h"
#include "sessionbus.h"
#include "xvfbserver.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The fake desktop's lines, gathered as they come.
QProcess *Desktop = nullptr;
QStringList Heard;

bool HeardStart(const QString &start) {
  return std::any_of(Heard.cbegin(), Heard.cend(), [&](const QString &line) { return line.startsWith(start); });
}

} // namespace

class SniTrayTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QObject::connect(Desktop, &QProcess::readyReadStandardOutput, this, [] {
      while (Desktop->canReadLine())
        Heard.append(QString::fromUtf8(Desktop->readLine()).trimmed());
    });
  }

  // The icon registers with the watcher, the window hides into it as into
  // an X11 tray, and a click on the icon brings the window back.
  void theIconWorksOverDBus() {
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    TChatWindow chat([](TConfig &c) {
      c.SetBool(ChatCfg::show_tray_icon, true);
      c.SetBool(ChatCfg::no_button_on_taskbar, true);
    });
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(HeardStart(u"item "_s), 10000);
    QVERIFY(form.Frame().Tray().IsShown());

    form.Frame().MinimizeWindow(); // as the close box or Esc do
    QTRY_VERIFY(!form.isVisible());
    Desktop->write("activate\n");
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && !form.isMinimized(), 10000);
  }
};

int main(int argc, char *argv[]) {
  if (const QString missing = MissingProgram({u"Xvfb"_s, u"dbus-daemon"_s}); !missing.isEmpty()) {
    std::printf("SKIP: the D-Bus tray test needs %s (tools/deps.sh installs it)\n", qPrintable(missing));
    return 0;
  }
  TPrivateSessionBus bus;
  if (!bus.Start()) {
    std::puts("FAIL: dbus-daemon did not start");
    return 1;
  }
  TXvfbServer server;
  if (!server.StartForQt(u"800x600x24"_s)) {
    std::puts("FAIL: Xvfb did not start");
    return 1;
  }
  QApplication app(argc, argv);
  // The watcher is there before the first tray icon, as on a desktop (the
  // process is made with the application, whose event loop reads it).
  QProcess desktop;
  desktop.start(QStringLiteral(FAKE_DESKTOP), {});
  if (!desktop.waitForStarted(10000) || !desktop.waitForReadyRead(20000) || !desktop.readLine().startsWith("ready")) {
    std::printf("FAIL: fake_desktop did not start: %s\n", desktop.readAllStandardError().constData());
    return 1;
  }
  Desktop = &desktop;
  SniTrayTest test;
  const int status = QTest::qExec(&test, argc, argv);
  desktop.closeWriteChannel(); // it ends with its input
  desktop.waitForFinished(5000);
  return status;
}

#include "sni_tray_test.moc"
