// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatprogram.h"
#include "infooptions.h"
#include "mainframe.h"
#include "programidentity.h"

#include "programfolder.h"
#include "sessionlink.h"
#include "signalwatcher.h"
#include "singleinstance.h"
#include "startwarmup.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr char Help[] = R"(Usage: QuilloChat [/minimized] [--show | --toggle] [Qt options]

Quillo Chat: a chat for the people on one local network, with no server.
Every copy sends each message as a UDP broadcast (port 24357 by default)
and shows what the others send. One copy runs per user session: starting
another brings the running one to the front.

  /minimized     start minimised (as the first argument, as autostart does)
  --show         bring the running copy to the front (start one if none runs)
  --toggle       show or hide the running copy's window, as the hotkey does
                 (start one if none runs); bind it to a key in the desktop's
                 keyboard settings where the hotkey cannot work (Wayland)
  -h, --help     show this text
  --version      show the version

Settings: $XDG_CONFIG_HOME/Corvilex Software/Quillo Chat.reg
          (~/.config/... when XDG_CONFIG_HOME is not set)
For terminals and scripts there is quillo-term.
)";

// A warning where no window of the chat is there to own it. The text may
// name a file, whose name is shown as written, never as markup.
void ShowPlainWarning(const QString &text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillo Chat"), text);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

} // namespace

int main(int argc, char *argv[]) {
  // Answered before any window or display is needed.
  if (const std::optional<int> status = HandleInfoOptions(argc, argv, ProgramInfo("Quillo Chat", Help), stdout))
    return *status;
  // A session manager whose connection breaks ends the session, as the
  // session's end does (save, leave, quit), rather than the process at once.
  TChatProgram *running = nullptr;
  WatchSessionManagerLink([&running] {
    if (running)
      running->EndOfSession();
    QCoreApplication::exit(0);
  });
  TFontConfigWarmUp fontConfig;
  QApplication app(argc, argv);
  fontConfig.Wait();
  // Desktops match the windows and the tray item to the menu entry by these.
  NameChatProgram();
  // The window may hide into the tray; the program ends when it says so.
  QApplication::setQuitOnLastWindowClosed(false);

  // One copy per user and session: a later one asks the first to show
  // itself and ends before it creates a window or reads a setting.
  const QStringList args = QApplication::arguments();
  const bool toggle = args.contains(u"--toggle"_s);
  // The answer tells what the request did: on Wayland the window's state
  // follows only once the compositor has agreed. Requests are answered
  // once the event loop runs, when the window is there.
  std::optional<bool> cameUp;
  TSingleInstance instance(u"quillochat"_s, {}, [&running, &cameUp] {
    if (!running)
      return QByteArray();
    const TMainFrame &frame = running->Form().Frame();
    const bool shown = cameUp.value_or(frame.IsWindowShown());
    cameUp.reset();
    if (shown)
      return QByteArray("shown");
    // Put away but not into a tray: on Wayland only a minimise could be
    // asked, which a compositor may ignore (sway does) and never confirms.
    // Say what was done, not what may not have happened.
    const bool inTray = !running->Form().isVisible();
    return !inTray && TMainFrame::OnWayland() ? QByteArray("minimized") : QByteArray("hidden");
  });
  if (!instance.Acquire()) {
    QByteArray state;
    const auto request = toggle ? TSingleInstance::TRequest::Toggle : TSingleInstance::TRequest::Show;
    // The desktop's token for this start (a launcher's, on Wayland): the
    // first copy takes the focus with it.
    if (instance.AskFirst(request, 2000, &state, qgetenv("XDG_ACTIVATION_TOKEN")) != TSingleInstance::TAnswer::Hung) {
      if (!state.isEmpty()) // for scripts: what the window is now
        std::printf("%s\n", state.constData());
      return 0;
    }
    // A copy holds the session but does not answer (stopped or hung): say
    // so, rather than leave the user with nothing at all.
    const QString text = u"Another copy of Quillo Chat is running in this session but does not answer; it seems "
                         "to hang. End it (for example with \"pkill -x QuilloChat\") and start Quillo Chat again."_s;
    std::fprintf(stderr, "QuilloChat: %s\n", qPrintable(text));
    const QString platform = QGuiApplication::platformName();
    if (platform != u"offscreen" && platform != u"minimal")
      ShowPlainWarning(text);
    return 1;
  }

  // This copy builds the window (a copy that hands over above needs none of it).
  const TWindowWarmUp windowNeeds;
  TChatProgram program(ProgramFolder());
  running = &program;
  TMainFrame &frame = program.Form().Frame();
  QObject::connect(&instance, &TSingleInstance::ShowRequested, &frame, [&frame, &cameUp](const QByteArray &token) {
    frame.ShowFromElsewhere();
    frame.TakeFocusWith(token);
    cameUp = true;
  });
  QObject::connect(&instance, &TSingleInstance::ToggleRequested, &frame, [&frame, &cameUp](const QByteArray &token) {
    cameUp = frame.ToggleFromTray();
    if (*cameUp)
      frame.TakeFocusWith(token);
  });
  // The end of the session, or a polite kill: leave the chat and keep what
  // the user set, then end.
  TSignalWatcher signals;
  EndOnSignal(signals, &app, [&program] { program.EndOfSession(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&program] { program.Shutdown(); });
  // A session manager asks to save at checkpoints too, not only before it
  // ends the session: save, and go on. The end comes as a quit request (or
  // as SIGTERM), which the program then follows.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&program](QSessionManager &) { program.SaveCheckpoint(); });
  program.WatchQuit(app);
  QObject::connect(&program, &TChatProgram::SaveFailed, &app, [](const QString &text) {
    const QString platform = QGuiApplication::platformName();
    if (platform != u"offscreen" && platform != u"minimal")
      ShowPlainWarning(text);
  });
  program.Start(args.size() > 1 && args.at(1) == u"/minimized");
  return QApplication::exec();
}
