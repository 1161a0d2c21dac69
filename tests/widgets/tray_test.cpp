// SPDX-License-Identifier: GPL-3.0-or-later
// The chat's tray icon under a real tray host: trayer on an Xvfb of the
// test's own, clicked through xdotool. Skipped where one of them is missing.
#include "chatwindow.h"
#include "configtable.h"
#include "mainframe.h"
#include "messageeditor.h"
#include "x11testdesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// When the last click was made: two clicks within the double-click time
// are a double click, so single clicks keep a user's pace.
QElapsedTimer LastClick;

// Clicks the left button in the middle of the rectangle, as a user would;
// `count` 2 is a double click.
bool ClickAt(const QRect &r, int count = 1) {
  if (LastClick.isValid() && LastClick.elapsed() <= QApplication::doubleClickInterval())
    QTest::qWait(QApplication::doubleClickInterval() + 1 - static_cast<int>(LastClick.elapsed()));
  const QPoint c = r.center();
  const bool done = XdoTool({u"mousemove"_s, QString::number(c.x()), QString::number(c.y()), u"click"_s, u"--repeat"_s,
                             QString::number(count), u"--delay"_s, u"80"_s, u"1"_s});
  LastClick.start();
  return done;
}

// The tray host, ended by the test that takes the tray away.
QProcess *Host = nullptr;

} // namespace

class TrayTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void aClickOnTheIconTogglesTheWindow() {
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    TChatWindow chat([](TConfig &c) {
      c.SetBool(ChatCfg::show_tray_icon, true);
      c.SetBool(ChatCfg::no_button_on_taskbar, true);
    });
    TMainForm &form = *chat.Form; // the icon shows; the window starts in the tray
    QVERIFY(form.Frame().Tray().IsVisible());
    // The host embeds the icon in its panel: the top right of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect panel(screen.right() - 100, 0, 101, 24);
    QTRY_VERIFY_WITH_TIMEOUT(panel.contains(form.Frame().Tray().Geometry()), 10000);
    QVERIFY(!form.isVisible());

    QVERIFY(ClickAt(form.Frame().Tray().Geometry())); // out of the tray, in front
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && form.isActiveWindow(), 10000);
    QVERIFY(ClickAt(form.Frame().Tray().Geometry())); // and back into it
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    QVERIFY(ClickAt(form.Frame().Tray().Geometry()));
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), 10000);

    // A double click is one press more, not two toggles: the window goes
    // into the tray and the next click brings it out.
    QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow(), 10000);
    QVERIFY(ClickAt(form.Frame().Tray().Geometry(), 2));
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    QVERIFY(ClickAt(form.Frame().Tray().Geometry()));
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), 10000);
  }

  // The size keys as X11 delivers them: Ctrl with the keypad's + and -,
  // and Ctrl+= / Ctrl+- of the main keyboard. None of them types.
  void sizeKeysChangeTheFont() {
    TChatWindow chat([](TConfig &c) { c.SetInt(ChatCfg::font_size, 10); });
    TMainForm &form = *chat.Form;
    form.show();
    form.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow(), 10000);
    form.Editor().setFocus();
    const struct {
      const char *key;
      int size;
    } steps[] = {{"ctrl+KP_Add", 11}, {"ctrl+equal", 12}, {"ctrl+KP_Subtract", 11}, {"ctrl+minus", 10}};
    for (const auto &step : steps) {
      QVERIFY(XdoTool({u"key"_s, QString::fromLatin1(step.key)}));
      QTRY_COMPARE_WITH_TIMEOUT(chat.Config.GetInt(ChatCfg::font_size), step.size, 10000);
    }
    QCOMPARE(form.Editor().toPlainText(), QString());
  }

  // The panel goes away while the window hides in its tray: the window
  // comes back by itself; from then on Esc minimises it and keeps it there.
  void aTrayThatGoesGivesTheWindowBack() {
    TChatWindow chat;
    TMainForm &form = *chat.Form;
    QTRY_VERIFY_WITH_TIMEOUT(form.Frame().Tray().IsShown() && !form.Frame().Tray().Geometry().isEmpty(), 10000);
    form.show();
    form.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow(), 10000);
    QVERIFY(XdoTool({u"key"_s, u"Escape"_s})); // the antiboss key: into the tray
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);

    Host->terminate();
    QVERIFY(Host->waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && form.isMinimized(), 10000);
    form.showNormal();
    form.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow(), 10000);
    QVERIFY(XdoTool({u"key"_s, u"Escape"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(form.isMinimized(), 10000);
    QVERIFY(form.isVisible());
  }

  // A chat started before its tray (at login, before the panel), put away
  // as "/minimized" puts it: minimised at first, into the tray as soon as
  // the tray comes. (The tray host was ended by the test before.)
  void aTrayThatComesLateTakesTheWindow() {
    QVERIFY(Host->state() == QProcess::NotRunning);
    QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    TChatWindow chat;
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Frame().MinimizeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(form.isMinimized(), 10000);
    QVERIFY(form.isVisible());
    QProcess late;
    late.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s,
                             u"--height"_s, u"24"_s, u"--SetDockType"_s, u"false"_s});
    QVERIFY(late.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    QVERIFY(form.Frame().Tray().IsShown());
    late.terminate();
    QVERIFY(late.waitForFinished(10000));
  }
};

int main(int argc, char *argv[]) {
  if (TX11TestDesktop::Missing("the tray test", {u"Xvfb"_s, u"xdotool"_s, u"trayer"_s}))
    return 0;
  TX11TestDesktop desktop;
  if (!desktop.Start({.Screen = u"800x600x24"_s}))
    return 1;
  // The tray host: a panel at the top right that is as wide as its icons.
  // It ends with the test, before the server.
  QProcess host;
  host.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s,
                           u"--height"_s, u"24"_s, u"--SetDockType"_s, u"false"_s});
  if (!host.waitForStarted(10000)) {
    std::puts("FAIL: trayer did not start");
    return 1;
  }
  Host = &host;
  QApplication app(argc, argv);
  TrayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tray_test.moc"
