// SPDX-License-Identifier: GPL-3.0-or-later
// The chat's tray icon where the desktop hosts icons over D-Bus (the
// StatusNotifierItem protocol of KDE Plasma, GNOME's AppIndicator extension
// and Wayland desktops) rather than in an X11 tray: a watcher and host
// played by fake_desktop on a session bus of the test's own, on an Xvfb
// without any X11 tray, or with --wayland on weston's headless compositor.
// Skipped where Xvfb (weston, Qt's Wayland plugin) or dbus-daemon is
// missing.
#include "builtfiles.h"
#include "chatwindow.h"
#include "compositor.h"
#include "configtable.h"
#include "mainframe.h"
#include "mainfrontend.h"
#include "programidentity.h"
#include "sessionbus.h"
#include "statuspanels.h"
#include "x11testdesktop.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The fake desktop's lines, gathered as they come.
QProcess *Desktop = nullptr;
QStringList Heard;

bool HeardStart(const QString &start) {
  return std::any_of(Heard.cbegin(), Heard.cend(), [&](const QString &line) { return line.startsWith(start); });
}

// A chat that shows its tray icon and hides into it, with no taskbar button.
void HidesInTheTray(TConfig &c) {
  c.SetBool(ChatCfg::show_tray_icon, true);
  c.SetBool(ChatCfg::no_button_on_taskbar, true);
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
    TChatWindow chat(HidesInTheTray);
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(HeardStart(u"item "_s), 10000);
    QVERIFY(form.Frame().Tray().IsShown());
    // The item says which program it is by one word, as the protocol asks.
    Desktop->write("property Id\n");
    QTRY_VERIFY_WITH_TIMEOUT(HeardStart(u"property Id "_s), 10000);
    QVERIFY(Heard.contains(u"property Id QuilloChat"_s));

    form.Frame().MinimizeWindow(); // as the close box or Esc do
    QTRY_VERIFY(!form.isVisible());
    Desktop->write("activate\n");
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && !form.isMinimized(), 10000);
  }

  // The item gives its installed icon's name and its pictures in several
  // sizes; a message that comes while the window is away sets its status
  // (the panel shows the attention picture) rather than swapping
  // pictures, and seeing the window sets it back.
  void theItemAsksForAttentionByItsStatus() {
    TChatWindow chat(HidesInTheTray);
    TMainForm &form = *chat.Form;
    TMainFrontEnd frontEnd(form, chat.Lang);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(form.Frame().Tray().IsShown(), 10000);
    const auto property = [](const QByteArray &name) {
      Heard.clear();
      Desktop->write("property " + name + '\n');
      const QString start = u"property "_s + QString::fromLatin1(name) + u' ';
      if (!QTest::qWaitFor([&] { return HeardStart(start); }, 10000))
        return u"(no answer) "_s + Heard.join(u" / "_s); // what was heard instead
      return Heard.filter(start).constFirst().mid(start.size());
    };
    QCOMPARE(property("IconName"), u"org.example.QuilloChat"_s);
    QCOMPARE(property("IconPixmap"), u"16x16 22x22 24x24 32x32 48x48 64x64"_s);
    QCOMPARE(property("AttentionIconPixmap"), u"16x16 22x22 24x24 32x32 48x48 64x64"_s);
    QCOMPARE(property("Status"), u"Active"_s);

    form.Frame().MinimizeWindow();
    QTRY_VERIFY(!form.isVisible());
    Heard.clear();
    TAttention attention;
    attention.Unread = 1;
    attention.Alert = true;
    frontEnd.DrawAttention(attention);
    QTRY_VERIFY_WITH_TIMEOUT(Heard.contains(u"status NeedsAttention"_s), 10000);
    QCOMPARE(property("Status"), u"NeedsAttention"_s);
    Heard.clear();
    Desktop->write("activate\n");
    QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && !form.isMinimized(), 10000);
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
      return; // a headless compositor has no keyboard to give the window
    form.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Heard.contains(u"status Active"_s), 10000);
  }

  // The panel shows the item's menu itself, read over the bus with its
  // "&" letters; a click on an entry runs it, and a changed text reaches
  // the panel.
  void theMenuIsOnTheBus() {
    TChatWindow chat(HidesInTheTray);
    TMainForm &form = *chat.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(form.Frame().Tray().IsShown(), 10000);
    const auto menu = [] {
      Heard.clear();
      Desktop->write("menu\n");
      if (!QTest::qWaitFor([] { return HeardStart(u"menu "_s); }, 10000))
        return QStringList();
      return Heard.filter(u"menu "_s).constFirst().mid(5).split(u'|');
    };
    QStringList entries = menu();
    QCOMPARE(entries.value(0), u"Show/Hide Quillo Chat"_s);
    QCOMPARE(entries.count(u"-"_s), 3);
    QList<QAction *> actions = form.Frame().Tray().Menu.actions();
    QCOMPARE(entries.size(), actions.size());
    for (qsizetype i = 0; i < actions.size(); ++i)
      if (!actions[i]->isSeparator() && actions[i]->text().contains(u'&'))
        QVERIFY2(entries[i].contains(u'_') && !entries[i].contains(u'&'), qPrintable(entries[i]));

    // The window in front (on X11, the active one): the entry puts it into the tray.
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s)) {
      form.activateWindow();
      QTRY_VERIFY(form.isActiveWindow());
    }
    Desktop->write("menu-click Show/Hide Quillo Chat\n");
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);

    Heard.clear();
    actions.constFirst()->setText(u"Zeigen/Verbergen"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Heard.contains(u"layout-updated"_s), 10000);
    QCOMPARE(menu().value(0), u"Zeigen/Verbergen"_s);
  }

  // A panel that restarts (its watcher's name goes and comes back) is told
  // about the item again.
  void aRestartedPanelGetsTheItemAgain() {
    TChatWindow chat([](TConfig &c) { c.SetBool(ChatCfg::show_tray_icon, true); });
    QTRY_VERIFY_WITH_TIMEOUT(chat.Form->Frame().Tray().IsShown(), 10000);
    Heard.clear();
    Desktop->write("watcher again\n");
    QTRY_VERIFY_WITH_TIMEOUT(HeardStart(u"item "_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(chat.Form->Frame().Tray().IsShown(), 10000);
  }

  // Messages that come while the window is away count on the dock's
  // launcher, which asks for attention; seeing the window clears both.
  void theLauncherCountsWhatWasNotSeen() {
    TChatWindow chat;
    TMainForm &form = *chat.Form;
    TMainFrontEnd frontEnd(form, chat.Lang);
    Heard.clear();
    TAttention attention;
    attention.Unread = 2;
    attention.Alert = true;
    frontEnd.DrawAttention(attention); // two messages came while it was away
    const QString entry = u"launcher application://org.example.QuilloChat.desktop "_s;
    QTRY_VERIFY_WITH_TIMEOUT(Heard.contains(entry + u"2 true true"_s), 10000);
    // A headless compositor has no keyboard to give the window: seen only on X11.
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
      return;
    form.show();
    form.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Heard.contains(entry + u"0 false false"_s), 10000);
  }

  // Wayland: a message never opens a popup window of the chat's own (a
  // tiling compositor would make it a window over the whole screen), even
  // where the user chose popups: the launcher's count carries the news.
  void noPopupWindowOnWayland() {
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
      QSKIP("X11 places popups");
    TChatWindow chat([](TConfig &c) { c.SetInt(ChatCfg::notification_style, 1); }); // popups
    TMainForm &form = *chat.Form;
    TMainFrontEnd frontEnd(form, chat.Lang);
    Heard.clear();
    TAttention attention;
    attention.Popup = TPopupRequest{u"Anna"_s, u"psst"_s, 0, true, 5, false, false};
    attention.Unread = 1;
    attention.Alert = true;
    frontEnd.DrawAttention(attention);
    for (QWidget *window : QApplication::topLevelWidgets())
      QVERIFY2(!window->isVisible(), window->metaObject()->className());
    QTRY_VERIFY_WITH_TIMEOUT(Heard.contains(u"launcher application://org.example.QuilloChat.desktop 1 true true"_s),
                             10000);
  }

  // Wayland: the hotkey through the desktop's shortcut portal shows the key
  // the desktop reports as bound, and a warning where the desktop's answer
  // leaves it out (or takes it away later); portals that give the session
  // as an object path work as those that give its text.
  void theHotkeyShowsWhatThePortalGave() {
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
      QSKIP("the shortcut portal is for Wayland");
    const auto shown = [](TMainForm &form) { return form.Status().Panel(TStatusPanels::Hotkey); };
    const auto command = [](const QByteArray &line) {
      Heard.clear();
      Desktop->write(line + '\n');
      QTRY_VERIFY_WITH_TIMEOUT(HeardStart(u"done portal"_s), 10000);
    };
    for (const QByteArray &setup : {QByteArray("portal give Super+Z"), QByteArray("portal paths")}) {
      command(setup);
      TChatWindow chat([](TConfig &c) { c.SetInt(ChatCfg::hot_key, 24666); }); // Ctrl+Shift+Z
      TMainForm &form = *chat.Form;
      QTRY_COMPARE_WITH_TIMEOUT(shown(form), u"Super+Z \u2197"_s, 10000);
      command("portal change Alt+F12");
      QTRY_COMPARE_WITH_TIMEOUT(shown(form), u"Alt+F12 \u2197"_s, 10000);
      command("portal change");
      QTRY_VERIFY_WITH_TIMEOUT(shown(form).startsWith(u"\u26A0"_s), 10000);
    }
    command("portal refuse");
    TChatWindow chat([](TConfig &c) { c.SetInt(ChatCfg::hot_key, 24666); });
    QTRY_VERIFY_WITH_TIMEOUT(HeardStart(u"bind toggle"_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shown(*chat.Form).startsWith(u"\u26A0"_s), 10000);
    QVERIFY(!shown(*chat.Form).contains(u"\u2197"_s));
    command("portal give Ctrl+Shift+Z");
  }
};

int main(int argc, char *argv[]) {
  // --wayland: on weston rather than Xvfb (the option is ours, not QTest's).
  std::vector<char *> args(argv, argv + argc);
  const auto wayland =
      std::find_if(args.begin(), args.end(), [](const char *a) { return std::strcmp(a, "--wayland") == 0; });
  const bool onWayland = wayland != args.end();
  if (onWayland)
    args.erase(wayland);
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();

  if (TX11TestDesktop::Missing("the D-Bus tray test", {onWayland ? u"weston"_s : u"Xvfb"_s, u"dbus-daemon"_s}))
    return 0;
  if (onWayland && !TCompositor::QtCanSpeakWayland()) {
    std::puts(
        "SKIP: the D-Bus tray test on Wayland needs Qt's Wayland plugin, qt6-wayland (tools/deps.sh installs it)");
    return 0;
  }
  // On X11 the test's own desktop; on Wayland a bus and weston.
  TX11TestDesktop x11;
  TPrivateSessionBus bus;
  TCompositor compositor;
  if (!onWayland && !x11.Start({.Screen = u"800x600x24"_s, .SessionBus = true}))
    return 1;
  if (onWayland && (!bus.Start() || !compositor.StartWestonForQt())) {
    std::puts("FAIL: dbus-daemon or weston did not start");
    return 1;
  }
  QApplication app(argc, argv);
  NameChatProgram(); // as the chat's start does
  if (onWayland != QGuiApplication::platformName().startsWith(u"wayland"_s)) {
    std::printf("FAIL: running on %s\n", qPrintable(QGuiApplication::platformName()));
    return 1;
  }
  // The watcher is there before the first tray icon, as on a desktop (the
  // process is made with the application, whose event loop reads it).
  QProcess desktop;
  desktop.start(BuiltFile(u"fake_desktop"_s), {});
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
