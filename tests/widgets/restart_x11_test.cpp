// SPDX-License-Identifier: GPL-3.0-or-later
// Where the chat window comes back after a restart, on an X11 desktop with
// a window manager that frames it (openbox) and a tray (trayer), on an
// Xvfb of the test's own: every way the chat ends (File > Exit, the tray
// menu's Exit, the close box, logout, SIGTERM), with the window shown,
// hidden in the tray or minimised, keeps the place of a window that was not
// moved. Skipped where Xvfb, openbox or trayer is missing.
#include "chatwindow.h"
#include "configtable.h"
#include "mainframe.h"
#include "x11testdesktop.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdio>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Whether a window manager frames the windows (else they stand as they are).
bool WithManager = true;

// Shown, and framed where a window manager runs.
bool Framed(QWidget &window) {
  return QTest::qWaitForWindowExposed(&window) &&
         (!WithManager || QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000));
}

} // namespace

class RestartX11Test : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void theWindowComesBackWhereItWas_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("state");
    // File > Exit and the tray menu's Exit are one action; logout and
    // SIGTERM save the place as the window is; the close box ends the chat
    // where it does not close into the tray.
    for (const char *state : {"shown", "tray", "minimised"}) {
      QTest::addRow("exit, %s", state) << u"exit"_s << QString::fromLatin1(state);
      QTest::addRow("logout or SIGTERM, %s", state) << u"as it is"_s << QString::fromLatin1(state);
    }
    if (WithManager)
      QTest::addRow("close box, shown") << u"close box"_s << u"shown"_s;
  }
  void theWindowComesBackWhereItWas() {
    QFETCH(QString, ending);
    QFETCH(QString, state);
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    const auto settings = [&ending](TConfig &c) {
      c.SetBool(ChatCfg::show_tray_icon, true);
      c.SetBool(ChatCfg::minimize_on_close, ending != u"close box");
    };
    QRect before;
    QPoint kept;
    {
      TChatWindow chat(settings);
      TMainForm &form = *chat.Form;
      form.RestorePlacement();
      form.show();
      QVERIFY(Framed(form));
      // In the bottom right corner of the screen, where a frame a pixel
      // larger than thought would no longer fit.
      const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
      form.move(area.right() + 1 - form.frameGeometry().width(), area.bottom() + 1 - form.frameGeometry().height());
      QTRY_COMPARE(form.frameGeometry().bottomRight(), area.bottomRight());
      before = form.geometry();
      if (state == u"tray") {
        form.Frame().MinimizeWindow();
        QTRY_VERIFY(!form.isVisible());
      } else if (state == u"minimised") {
        form.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(form.isMinimized());
      }
      if (ending == u"exit") {
        QSignalSpy exit(&form, &TMainForm::ExitRequested);
        form.findChild<QAction *>(u"miExit"_s)->trigger();
        QTRY_COMPARE(exit.count(), 1);
      } else if (ending == u"close box") {
        QSignalSpy exit(&form, &TMainForm::ExitRequested);
        form.activateWindow();
        QTRY_VERIFY(form.isActiveWindow());
        QVERIFY(XdoTool({u"key"_s, u"alt+F4"_s})); // the window manager's close
        QTRY_COMPARE(exit.count(), 1);
      }
      form.SavePosition(); // what the chat does on its way out
      kept = {chat.Config.GetInt(ChatCfg::window_x), chat.Config.GetInt(ChatCfg::window_y)};
    }
    TChatWindow chat([&](TConfig &c) {
      settings(c);
      c.SetInt(ChatCfg::window_x, kept.x());
      c.SetInt(ChatCfg::window_y, kept.y());
    });
    TMainForm &form = *chat.Form;
    form.RestorePlacement();
    form.show();
    QVERIFY(Framed(form));
    QTRY_COMPARE(form.geometry().topLeft(), before.topLeft());
  }
};

// With --no-window-manager, the windows stand unframed.
int main(int argc, char *argv[]) {
  if (argc > 1 && std::string_view(argv[argc - 1]) == "--no-window-manager") {
    WithManager = false;
    --argc;
  }
  if (TX11TestDesktop::Missing("the restart test", {u"Xvfb"_s, u"openbox"_s, u"trayer"_s}))
    return 0;
  TX11TestDesktop desktop;
  if (!desktop.Start({.WindowManager = WithManager}))
    return 1;
  QProcess host;
  host.start(u"trayer"_s,
             {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s, u"--height"_s, u"24"_s});
  if (!host.waitForStarted(10000)) {
    std::puts("FAIL: trayer did not start");
    return 1;
  }
  QApplication app(argc, argv);
  RestartX11Test test;
  const int status = QTest::qExec(&test, argc, argv);
  host.terminate();
  host.waitForFinished(5000);
  return status;
}

#include "restart_x11_test.moc"
