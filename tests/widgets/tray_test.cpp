// SPDX-License-Identifier: GPL-3.0-or-later
// The chat's tray icon under a real tray host: trayer on an Xvfb of the
// test's own, clicked through xdotool. Skipped where one of them is missing.
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "emoticons.h"
#include "langcontrol.h"
#include "mainform.h"
#include "xvfbserver.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Clicks the left button in the middle of the rectangle, as a user would.
bool ClickAt(const QRect &r) {
  const QPoint c = r.center();
  return XdoTool({u"mousemove"_s, QString::number(c.x()), QString::number(c.y()), u"click"_s, u"1"_s});
}

} // namespace

class TrayTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void aClickOnTheIconTogglesTheWindow() {
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    TConfig config(ChatConfigProfile(u"windows-1252"_s));
    config.SetBool(ChatCfg::show_tray_icon, true);
    config.SetBool(ChatCfg::no_button_on_taskbar, true);
    config.SetInt(ChatCfg::hot_key, 0);
    config.SetBool(ChatCfg::autorun_chat, false);
    const TLangControl lang(u"/nonexistent-quillo/"_s);
    TContactList contacts;
    const TEmoticonStorage emoticons;
    TMainForm form(config, lang, contacts, emoticons);
    form.ApplyPreferences(); // shows the icon; the window starts in the tray
    QVERIFY(form.Tray.IsVisible());
    // The host embeds the icon in its panel: the top right of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect panel(screen.right() - 100, 0, 101, 24);
    QTRY_VERIFY_WITH_TIMEOUT(panel.contains(form.Tray.Geometry()), 10000);
    QVERIFY(!form.isVisible());

    QVERIFY(ClickAt(form.Tray.Geometry())); // out of the tray, in front
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && form.isActiveWindow(), 10000);
    QVERIFY(ClickAt(form.Tray.Geometry())); // and back into it
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    QVERIFY(ClickAt(form.Tray.Geometry()));
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), 10000);
  }
};

int main(int argc, char *argv[]) {
  if (const QString missing = MissingProgram({u"Xvfb"_s, u"xdotool"_s, u"trayer"_s}); !missing.isEmpty()) {
    std::printf("SKIP: the tray test needs %s (tools/deps.sh installs it)\n", qPrintable(missing));
    return 0;
  }
  TXvfbServer server;
  if (!server.StartForQt(u"800x600x24"_s)) {
    std::puts("FAIL: Xvfb did not start");
    return 1;
  }
  // The tray host: a panel at the top right that is as wide as its icons.
  // It ends with the test, before the server.
  QProcess host;
  host.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s,
                           u"--height"_s, u"24"_s, u"--SetDockType"_s, u"false"_s});
  if (!host.waitForStarted(10000)) {
    std::puts("FAIL: trayer did not start");
    return 1;
  }
  QApplication app(argc, argv);
  TrayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tray_test.moc"
