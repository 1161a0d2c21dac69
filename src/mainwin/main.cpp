#include "chatprogram.h"

#include "programfolder.h"
#include "signalwatcher.h"
#include "singleinstance.h"

#include <QApplication>
#include <QSessionManager>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Quillo Chat"_s);
  QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));
  // The window may hide into the tray; the program ends when it says so.
  QApplication::setQuitOnLastWindowClosed(false);

  // One copy per user and session: a later one asks the first to show
  // itself and ends before it creates a window or reads a setting.
  TSingleInstance instance(u"quillochat"_s);
  if (!instance.Acquire()) {
    instance.AskFirstToShow();
    return 0;
  }

  TChatProgram program(ProgramFolder());
  instance.OnShowRequest = [&program] { program.Form().TrayIconClick(); };
  // The end of the session, or a polite kill: leave the chat and keep what
  // the user set, then end. A signal that comes during the start waits in
  // the watcher until the event loop runs. exit(), not quit(): quit() asks
  // the windows first, and a window that minimises on closing would refuse.
  TSignalWatcher signals([&program] {
    program.EndOfSession();
    QCoreApplication::exit(0);
  });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&program] { program.Shutdown(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&program](QSessionManager &) {
    program.EndOfSession();
    QCoreApplication::exit(0);
  });
  const QStringList args = QApplication::arguments();
  program.Start(args.size() > 1 && args.at(1) == u"/minimized");
  return QApplication::exec();
}
