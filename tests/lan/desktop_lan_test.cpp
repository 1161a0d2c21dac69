// SPDX-License-Identifier: GPL-3.0-or-later
// The chat program with the desktop's notifications, on Wayland (weston's
// headless compositor) and on X11 (Xvfb), with a session bus of the test's
// own where fake_desktop plays the notification service, and a quillo-term
// peer on a simulated LAN. A message while the window is away raises a
// notification; its click brings the window up on the message's page;
// "QuilloChat --toggle" hides and shows the window. Skipped, with the
// reason, where weston, Qt's Wayland plugin, Xvfb or dbus-daemon is missing
// or the namespaces cannot be made.
#include "chatseed.h"
#include "config.h"
#include "configtable.h"
#include "netns.h"
#include "sessionbus.h"
#include "termpeer.h"
#include "xvfbserver.h"

#include "qtgtest.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString Term = QStringLiteral(QUILLO_TERM);
const QString Chat = QStringLiteral(QUILLO_CHAT);
const QString FakeDesktop = QStringLiteral(FAKE_DESKTOP);

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// weston with its headless back end, on a socket in a folder of the test's.
class TCompositor {
public:
  bool Start(const QString &folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, folder);
    Weston.setProcessEnvironment(env);
    Weston.setProcessChannelMode(QProcess::MergedChannels);
    Weston.start(u"weston"_s, {u"--backend=headless-backend.so"_s, u"--socket=wayland-quillo"_s, u"--width=1280"_s,
                               u"--height=800"_s, u"--idle-time=0"_s});
    if (!Weston.waitForStarted(10000))
      return false;
    Socket = folder + u"/wayland-quillo"_s;
    // It is up once its socket is there (bounded: 10 s).
    for (int i = 0; i < 100 && !QFile::exists(Socket); ++i)
      Weston.waitForReadyRead(100);
    return QFile::exists(Socket);
  }
  ~TCompositor() {
    if (Weston.state() == QProcess::NotRunning)
      return;
    Weston.terminate();
    if (!Weston.waitForFinished(5000))
      Weston.kill();
  }
  QString Socket;
  QProcess Weston;
};

} // namespace

class DesktopLan : public ::testing::TestWithParam<const char *> {
protected:
  bool Wayland() const { return std::string_view(GetParam()) == "wayland"; }
  void SetUp() override {
    if (Wayland() && QStandardPaths::findExecutable(u"weston"_s).isEmpty())
      GTEST_SKIP() << "needs weston (tools/deps.sh installs it)";
    if (Wayland() &&
        !QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms/libqwayland-generic.so"_s))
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
      if (!Compositor.Start(Shared.path()))
        GTEST_SKIP() << "weston's headless compositor did not start: " << Compositor.Weston.readAll().constData();
      // What the programs the sandbox starts inherit: the compositor by its
      // full path (their runtime folders are their own).
      qputenv("WAYLAND_DISPLAY", Compositor.Socket.toUtf8());
      qputenv("QT_QPA_PLATFORM", "wayland");
      qunsetenv("DISPLAY");
    } else {
      ASSERT_TRUE(Server.StartForQt(u"1280x800x24"_s)) << "Xvfb did not start";
      // A window manager, as on a desktop; ready once it runs its start-up command.
      Manager.start(u"openbox"_s, {u"--sm-disable"_s, u"--startup"_s, u"echo ready"_s});
      ASSERT_TRUE(Manager.waitForStarted(10000) && Manager.waitForReadyRead(20000)) << "openbox did not start";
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

  // "QuilloChat --toggle" on the chat's host; what it answers.
  QString Toggle() {
    QProcess &toggle = Sandbox->Start(0, Chat, {u"--toggle"_s});
    if (!toggle.waitForFinished(20000) || toggle.exitCode() != 0)
      return u"(failed) "_s + QString::fromUtf8(toggle.readAllStandardError());
    return QString::fromUtf8(toggle.readAllStandardOutput()).trimmed();
  }

  std::unique_ptr<TLanSandbox> Sandbox;
  QTemporaryDir Shared;
  TCompositor Compositor;
  TXvfbServer Server;
  QProcess Manager;
  TPrivateSessionBus Bus;
  QProcess DesktopProcess;
  TPeer Desktop;
};

TEST_P(DesktopLan, NotificationsAndTheToggleCommand) {
  SeedChatSettings();
  QProcess &peer = Sandbox->Start(1, Term,
                                  {u"--nick"_s, u"Alice"_s, u"--broadcast"_s, Sandbox->Broadcast(), u"--codepage"_s,
                                   u"windows-1252"_s, u"--no-history"_s});
  peer.setReadChannel(QProcess::StandardOutput);
  TPeer alice{&peer, {}};
  ASSERT_TRUE(alice.WaitFor(u"<Alice> entering chat..."_s));

  QProcess &chat = Sandbox->Start(0, Chat, {});
  ASSERT_TRUE(chat.waitForStarted(10000));
  ASSERT_TRUE(alice.WaitFor(u"<Quill> entering chat..."_s)) << chat.readAllStandardError().constData();

  // Away with the window, as the hotkey would do it; and back.
  EXPECT_EQ(Toggle(), u"hidden"_s) << chat.readAllStandardError().constData();
  EXPECT_EQ(Toggle(), u"shown"_s);
  if (Wayland()) {
    // The hotkey through the desktop's shortcut portal: its key puts the
    // window away as the toggle does, so the next toggle brings it back.
    ASSERT_TRUE(Desktop.WaitFor(u"bind toggle CTRL+SHIFT+z"_s)) << Desktop.Out.join(u'\n').toStdString();
    Desktop.Say("shortcut");
    ASSERT_TRUE(Desktop.WaitFor(u"done shortcut"_s));
    EXPECT_EQ(Toggle(), u"shown"_s);
  }
  EXPECT_EQ(Toggle(), u"hidden"_s);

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
  EXPECT_EQ(Toggle(), u"hidden"_s); // it was up, so the toggle put it away
  EXPECT_EQ(Toggle(), u"shown"_s);

  ::kill(static_cast<pid_t>(chat.processId()), SIGTERM);
  ASSERT_TRUE(chat.waitForFinished(20000));
  const QString settings =
      TRegistryKey::FileForKeyPath(QString::fromLatin1(ChatKeyPath), Sandbox->Home(0) + u"/.config"_s);
  EXPECT_TRUE(ReadFile(settings).contains("\"active_page\"=dword:00000001")) << ReadFile(settings).constData();
}

INSTANTIATE_TEST_SUITE_P(Displays, DesktopLan, ::testing::Values("wayland", "x11"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
