// SPDX-License-Identifier: GPL-3.0-or-later
// The chat program with the desktop's notifications, on Wayland (the
// headless compositors of weston and sway) and on X11 (Xvfb), with a session bus of the test's
// own where fake_desktop plays the notification service, and a quillo-term
// peer on a simulated LAN. A message while the window is away raises a
// notification; its click brings the window up on the message's page;
// "QuilloChat --toggle" hides and shows the window; under sway, the window
// of a chat that another program hides asks for attention. Skipped, with the
// reason, where weston or sway, Qt's Wayland plugin, Xvfb or dbus-daemon is missing
// or the namespaces cannot be made.
#include "builtfiles.h"
#include "chatseed.h"
#include "compositor.h"
#include "config.h"
#include "configtable.h"
#include "lanfiles.h"
#include "netns.h"
#include "sessionbus.h"
#include "termpeer.h"
#include "xvfbserver.h"

#include "qtgtest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString Term = BuiltFile(u"quillo-term"_s);
const QString Chat = BuiltFile(u"QuilloChat"_s);
const QString FakeDesktop = BuiltFile(u"fake_desktop"_s);
const QString Glossmith = BuiltFile(u"Glossmith"_s);
const QString SessionManager = BuiltFile(u"fake_session_manager"_s);
// Without a keyboard (none on a headless compositor), Qt learns that its
// window is no longer active only from a later configure, which it may
// apply late; a chat window that never had the focus leaves no doubt.
const QByteArray ChatNeverFocused = "no_focus [app_id=\"^org\\.example\\.QuilloChat$\"]\n";

} // namespace

class DesktopLan : public ::testing::TestWithParam<const char *> {
protected:
  bool Sway() const { return std::string_view(GetParam()) == "sway"; }
  bool Wayland() const { return Sway() || std::string_view(GetParam()) == "wayland"; }
  void SetUp() override {
    if (Wayland() && QStandardPaths::findExecutable(Sway() ? u"sway"_s : u"weston"_s).isEmpty())
      GTEST_SKIP() << "needs " << (Sway() ? "sway" : "weston") << " (tools/deps.sh installs it)";
    if (Wayland() && !TCompositor::QtCanSpeakWayland())
      GTEST_SKIP() << "needs Qt's Wayland plugin, qt6-wayland (tools/deps.sh installs it)";
    if (!Wayland() && !MissingProgram({u"Xvfb"_s, u"openbox"_s}).isEmpty())
      GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
      GTEST_SKIP() << "needs dbus-daemon (tools/deps.sh installs it)";
    Sandbox = std::make_unique<TLanSandbox>(2);
    if (!Sandbox->Ready())
      GTEST_SKIP() << "LAN test skipped: " << Sandbox->WhyNot().toStdString();
    QFile::setPermissions(Shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (Wayland()) {
      if (!(Sway() ? Compositor.StartSway(Runtime.path(), ChatNeverFocused) : Compositor.StartWeston(Shared.path())))
        GTEST_SKIP() << GetParam()
                     << "'s headless compositor did not start: " << Compositor.Process.readAll().constData();
      // What the programs the sandbox starts inherit: the compositor by its
      // full path (their runtime folders are their own).
      qputenv("WAYLAND_DISPLAY", Compositor.Socket.toUtf8());
      qputenv("QT_QPA_PLATFORM", "wayland");
      qunsetenv("DISPLAY");
    } else {
      ASSERT_TRUE(Server.StartForQt(u"1280x800x24"_s)) << "Xvfb did not start";
      ASSERT_TRUE(StartOpenbox(Manager)) << "openbox did not start"; // a window manager, as on a desktop
    }
    ASSERT_TRUE(Bus.Start(Shared.filePath(u"bus"_s))) << "dbus-daemon did not start";
    DesktopProcess.start(FakeDesktop, {});
    Desktop.Process = &DesktopProcess;
    ASSERT_TRUE(DesktopProcess.waitForStarted(10000));
    ASSERT_TRUE(Desktop.WaitFor(u"ready"_s)) << DesktopProcess.readAllStandardError().constData();
  }
  void TearDown() override {
    if (DesktopProcess.state() != QProcess::NotRunning) {
      DesktopProcess.closeWriteChannel();
      if (!DesktopProcess.waitForFinished(5000))
        DesktopProcess.kill();
    }
    Sandbox.reset();
    if (Manager.state() != QProcess::NotRunning) {
      Manager.terminate();
      Manager.waitForFinished(5000);
    }
    Server.Stop();
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
  }
  void SeedChatSettings() {
    ASSERT_TRUE(SeedChat(Sandbox->Home(0), Sandbox->Broadcast(), [this](TConfig &config) {
      using namespace ChatCfg;
      config.SetBool(history_enabled, false);
      config.SetBool(enable_popups, true);
      // Wayland: the default style, the desktop's notifications there; X11: chosen.
      if (!Wayland())
        config.SetInt(notification_style, 2);
      // Wayland: Ctrl+Shift+Z, which only the desktop's shortcut portal can give.
      config.SetInt(hot_key, Wayland() ? 24666 : 0);
    }));
  }

  // Alice, a terminal peer on the other host, once she has entered.
  TPeer StartAlice() {
    QProcess &peer = Sandbox->Start(1, Term,
                                    {u"--nick"_s, u"Alice"_s, u"--broadcast"_s, Sandbox->Broadcast(), u"--codepage"_s,
                                     u"windows-1252"_s, u"--no-history"_s});
    peer.setReadChannel(QProcess::StandardOutput);
    TPeer alice{&peer, {}};
    alice.WaitFor(u"<Alice> entering chat..."_s);
    return alice;
  }

  // What xprop reads of the visible window of class `instance`.
  static QString WindowProperties(const QString &instance) {
    QProcess search;
    search.start(u"xdotool"_s,
                 {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--classname"_s, u'^' + instance + u'$'});
    if (!search.waitForFinished(20000))
      return u"(no window)"_s;
    const QString id = QString::fromUtf8(search.readAllStandardOutput()).split(u'\n').constFirst().trimmed();
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, id, u"WM_CLASS"_s, u"_KDE_NET_WM_DESKTOP_FILE"_s, u"_NET_WM_ICON"_s});
    return xprop.waitForFinished(20000) ? QString::fromUtf8(xprop.readAllStandardOutput()) : u"(xprop failed)"_s;
  }

  // "QuilloChat --toggle" on the chat's host; what it answers.
  QString Toggle() {
    QProcess &toggle = Sandbox->Start(0, Chat, {u"--toggle"_s});
    if (!toggle.waitForFinished(20000) || toggle.exitCode() != 0)
      return u"(failed) "_s + QString::fromUtf8(toggle.readAllStandardError());
    return QString::fromUtf8(toggle.readAllStandardOutput()).trimmed();
  }

  std::unique_ptr<TLanSandbox> Sandbox;
  QTemporaryDir Shared;
  QTemporaryDir Runtime; // sway's, which may belong to another user
  TCompositor Compositor;
  TXvfbServer Server;
  QProcess Manager;
  TPrivateSessionBus Bus;
  QProcess DesktopProcess;
  TPeer Desktop;
};

TEST_P(DesktopLan, NotificationsAndTheToggleCommand) {
  // What the toggle says when it puts the window away: the chat has no tray
  // icon here (the settings turn it off), so it can only minimise,
  // which X11 confirms and Wayland never does.
  const auto PutAway = [this] { return Wayland() ? u"minimized"_s : u"hidden"_s; };
  SeedChatSettings();
  TPeer alice = StartAlice();
  ASSERT_TRUE(alice.Has(u"<Alice> entering chat..."_s));

  // sway: another program has the keyboard, and keeps it when the chat
  // comes (sway is told not to focus the chat's window on its own).
  if (Sway()) {
    ASSERT_TRUE(Compositor.WatchWindows());
    QProcess &glossmith = Sandbox->Start(1, Glossmith, {});
    ASSERT_TRUE(glossmith.waitForStarted(10000));
    ASSERT_TRUE(Compositor.WaitForWindowEvent(u"focus"_s, u"org.example.QuilloChat.Glossmith"_s))
        << glossmith.readAll().constData();
  }

  QProcess &chat = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(chat.waitForStarted(10000));
  ASSERT_TRUE(alice.WaitFor(u"<Quill> entering chat..."_s)) << chat.readAllStandardError().constData();

  // sway: a message raises a notification and the chat asks for attention,
  // which sway shows by marking its window urgent (Qt's own alert does
  // nothing on Wayland). The window is in its place, so the toggle puts it
  // away. The rest of the walk is weston's.
  if (Sway()) {
    alice.Say("/p Quill: psst");
    EXPECT_TRUE(Desktop.WaitFor(u"notify "_s)) << chat.readAllStandardError().constData();
    EXPECT_TRUE(Compositor.WaitForWindowEvent(u"urgent"_s, u"org.example.QuilloChat"_s));
    EXPECT_EQ(Toggle(), PutAway());
    return;
  }

  // X11: the window names its desktop file and its class as the menu
  // entry expects, and carries its icon in several sizes, so that docks
  // show it as the pinned launcher.
  if (!Wayland() && !QStandardPaths::findExecutable(u"xprop"_s).isEmpty()) {
    // The class is the StartupWMClass of the desktop files (the package test reads them).
    const QString shown = WindowProperties(u"QuilloChat"_s);
    EXPECT_TRUE(shown.contains(u"WM_CLASS(STRING) = \"QuilloChat\""_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"_KDE_NET_WM_DESKTOP_FILE(UTF8_STRING) = \"org.example.QuilloChat\""_s))
        << shown.toStdString();
    EXPECT_GE(shown.count(u"Icon ("_s), 4) << shown.toStdString();
  }

  // Away with the window, as the hotkey would do it; and back.
  EXPECT_EQ(Toggle(), PutAway()) << chat.readAllStandardError().constData();
  EXPECT_EQ(Toggle(), u"shown"_s);
  if (Wayland()) {
    // The hotkey through the desktop's shortcut portal: its key puts the
    // window away as the toggle does, so the next toggle brings it back.
    ASSERT_TRUE(Desktop.WaitFor(u"bind toggle CTRL+SHIFT+z"_s)) << Desktop.Out.join(u'\n').toStdString();
    Desktop.Say("shortcut");
    ASSERT_TRUE(Desktop.WaitFor(u"done shortcut"_s));
    EXPECT_EQ(Toggle(), u"shown"_s);
  }
  EXPECT_EQ(Toggle(), PutAway());

  // A private message meanwhile: a notification with the nick and the text.
  alice.Say("/p Quill: <b>psst</b>");
  ASSERT_TRUE(Desktop.WaitFor(u"notify "_s)) << chat.readAllStandardError().constData();
  const QString line = Desktop.Out.filter(u"notify "_s).constLast();
  EXPECT_TRUE(line.contains(u"Alice"_s)) << line.toStdString();
  EXPECT_TRUE(line.endsWith(u"\t&lt;b&gt;psst&lt;/b&gt;"_s)) << line.toStdString(); // markup never acts
  const QString id = line.section(u' ', 1, 1);

  // Its click brings the window up, on the Private page.
  Desktop.Say("click " + id.toUtf8());
  ASSERT_TRUE(Desktop.WaitFor(u"done click"_s));
  EXPECT_EQ(Toggle(), PutAway()); // it was up, so the toggle put it away
  EXPECT_EQ(Toggle(), u"shown"_s);

  ::kill(static_cast<pid_t>(chat.processId()), SIGTERM);
  ASSERT_TRUE(chat.waitForFinished(20000));
  const QString settings =
      TRegistryKey::FileForKeyPath(QString::fromLatin1(ChatKeyPath), Sandbox->Home(0) + u"/.config"_s);
  EXPECT_TRUE(ReadFile(settings).contains("\"active_page\"=dword:00000001")) << ReadFile(settings).constData();
}

// sway without a tray: the toggle and the close box can only ask for a
// minimise, which sway ignores. The toggle goes by what it last did and
// says "minimized" (asked), never "hidden"; the next one brings the window
// back, also after the close box put it away.
TEST_P(DesktopLan, WithoutATrayTheToggleSaysWhatItDid) {
  if (!Sway())
    GTEST_SKIP() << "sway keeps a window it is asked to minimise; the others are walked in the test above";
  DesktopProcess.closeWriteChannel();
  ASSERT_TRUE(DesktopProcess.waitForFinished(10000));
  Desktop.Out.clear();
  DesktopProcess.start(FakeDesktop, {u"--no-tray"_s});
  ASSERT_TRUE(Desktop.WaitFor(u"ready"_s)) << DesktopProcess.readAllStandardError().constData();
  SeedChatSettings();
  ASSERT_TRUE(Compositor.WatchWindows());
  QProcess &chat = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(chat.waitForStarted(10000));
  ASSERT_TRUE(Compositor.WaitForWindowEvent(u"new"_s, u"org.example.QuilloChat"_s))
      << chat.readAllStandardError().constData();
  EXPECT_EQ(Toggle(), u"minimized"_s) << chat.readAllStandardError().constData();
  EXPECT_EQ(Toggle(), u"shown"_s);
  // The close box (sway's kill asks the window to close) puts it away too.
  QProcess close;
  close.start(u"swaymsg"_s, {u"-s"_s, Compositor.Ipc, u"[app_id=\"org.example.QuilloChat\"] kill"_s});
  ASSERT_TRUE(close.waitForFinished(10000));
  EXPECT_EQ(Toggle(), u"shown"_s);
  EXPECT_EQ(Toggle(), u"minimized"_s);
}

// sway, told to give the focus to a window activated with a token of its
// own: the token of a user's action, handed to the chat, brings its window
// to the front with the keyboard, where Glossmith had it. A launcher's
// token passed on by a second start, a shortcut's press passed on by the
// portal, a notification's click passed on by the notification service.
TEST_P(DesktopLan, TheDesktopsTokenGivesTheWindowTheFocus) {
  if (!Sway())
    GTEST_SKIP() << "sway checks tokens and says where the focus goes";
  SeedChatSettings();
  TPeer alice = StartAlice();
  ASSERT_TRUE(Compositor.WatchWindows());
  QProcess activation;
  activation.start(u"swaymsg"_s, {u"-s"_s, Compositor.Ipc, u"focus_on_window_activation focus"_s});
  ASSERT_TRUE(activation.waitForFinished(10000) && activation.exitCode() == 0) << activation.readAll().constData();
  const QString glossmithId = u"org.example.QuilloChat.Glossmith"_s, chatId = u"org.example.QuilloChat"_s;
  QProcess &glossmith = Sandbox->Start(1, Glossmith, {});
  ASSERT_TRUE(Compositor.WaitForWindowEvent(u"focus"_s, glossmithId)) << glossmith.readAll().constData();
  const auto focusGlossmith = [&] {
    QProcess focus;
    focus.start(u"swaymsg"_s, {u"-s"_s, Compositor.Ipc, u"[app_id=\"%1\"] focus"_s.arg(glossmithId)});
    return focus.waitForFinished(10000) && Compositor.WaitForWindowEvent(u"focus"_s, glossmithId);
  };
  // What a launcher asks the compositor for before it starts a program.
  const auto launcherToken = [] {
    QProcess launcher;
    launcher.start(BuiltFile(u"wayland_token"_s), {u"org.example.QuilloChat"_s});
    return launcher.waitForFinished(10000) && launcher.exitCode() == 0 ? launcher.readAllStandardOutput().trimmed()
                                                                       : QByteArray();
  };
  QProcess &chat = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(Compositor.WaitForWindowEvent(u"new"_s, chatId)) << chat.readAllStandardError().constData();
  ASSERT_TRUE(alice.WaitFor(u"<Quill> entering chat..."_s));

  // A second start from a launcher.
  const QByteArray started = launcherToken();
  ASSERT_FALSE(started.isEmpty());
  qputenv("XDG_ACTIVATION_TOKEN", started);
  QProcess &show = Sandbox->Start(0, Chat, {u"--show"_s});
  qunsetenv("XDG_ACTIVATION_TOKEN");
  ASSERT_TRUE(show.waitForFinished(20000) && show.exitCode() == 0) << show.readAllStandardError().constData();
  EXPECT_TRUE(Compositor.WaitForWindowEvent(u"focus"_s, chatId)) << chat.readAllStandardError().constData();

  // The hotkey through the portal, after the toggle put the window away.
  ASSERT_TRUE(focusGlossmith());
  EXPECT_EQ(Toggle(), u"minimized"_s);
  ASSERT_TRUE(Desktop.WaitFor(u"bind toggle CTRL+SHIFT+z"_s)) << Desktop.Out.join(u'\n').toStdString();
  Desktop.Say("shortcut " + launcherToken());
  ASSERT_TRUE(Desktop.WaitFor(u"done shortcut"_s));
  EXPECT_TRUE(Compositor.WaitForWindowEvent(u"focus"_s, chatId)) << chat.readAllStandardError().constData();

  // A click on a message's notification.
  ASSERT_TRUE(focusGlossmith());
  EXPECT_EQ(Toggle(), u"minimized"_s);
  alice.Say("/p Quill: psst");
  ASSERT_TRUE(Desktop.WaitFor(u"notify "_s)) << chat.readAllStandardError().constData();
  const QString id = Desktop.Out.filter(u"notify "_s).constLast().section(u' ', 1, 1);
  Desktop.Say("click " + id.toUtf8() + ' ' + launcherToken());
  ASSERT_TRUE(Desktop.WaitFor(u"done click"_s));
  EXPECT_TRUE(Compositor.WaitForWindowEvent(u"focus"_s, chatId)) << chat.readAllStandardError().constData();
}

// The X session manager's connection breaks (it crashed): the chat ends as
// at the session's end, saying goodbye and keeping its settings, rather
// than being ended on the spot by the connection library.
TEST_P(DesktopLan, ABrokenSessionManagerEndsTheSessionProperly) {
  if (Wayland())
    GTEST_SKIP() << "the X session management protocol is X11's";
  SeedChatSettings();
  TPeer alice = StartAlice();
  ASSERT_TRUE(alice.Has(u"<Alice> entering chat..."_s));

  QProcess &managerProcess = Sandbox->Start(0, SessionManager, {});
  managerProcess.setReadChannel(QProcess::StandardOutput);
  TPeer manager{&managerProcess, {}};
  ASSERT_TRUE(manager.WaitFor(u"SESSION_MANAGER="_s)) << managerProcess.readAllStandardError().constData();
  // What the chat inherits from the sandbox's start.
  qputenv("SESSION_MANAGER", manager.Out.filter(u"SESSION_MANAGER="_s).constFirst().section(u'=', 1).toUtf8());
  QProcess &chat = Sandbox->Start(0, Chat, {});
  qunsetenv("SESSION_MANAGER");
  ASSERT_TRUE(chat.waitForStarted(10000));
  ASSERT_TRUE(manager.WaitFor(u"registered "_s)) << chat.readAllStandardError().constData();
  ASSERT_TRUE(alice.WaitFor(u"<Quill> entering chat..."_s)) << chat.readAllStandardError().constData();

  manager.Say("break");
  ASSERT_TRUE(chat.waitForFinished(20000));
  EXPECT_EQ(chat.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(chat.exitCode(), 0) << chat.readAllStandardError().constData();
  EXPECT_TRUE(alice.WaitFor(u"<Quill> leaving chat..."_s));
  const QString settings =
      TRegistryKey::FileForKeyPath(QString::fromLatin1(ChatKeyPath), Sandbox->Home(0) + u"/.config"_s);
  EXPECT_TRUE(ReadFile(settings).contains("\"window_width\"=dword:")) << ReadFile(settings).constData();
}

INSTANTIATE_TEST_SUITE_P(Displays, DesktopLan, ::testing::Values("wayland", "sway", "x11"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
