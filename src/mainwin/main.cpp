#include "chatprogram.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Quillo Chat"_s);
  QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));
  // The window may hide into the tray; the program ends when it says so.
  QApplication::setQuitOnLastWindowClosed(false);

  TChatProgram program;
  const QStringList args = QApplication::arguments();
  program.Start(args.size() > 1 && args.at(1) == u"/minimized");
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&program] { program.Shutdown(); });
  return QApplication::exec();
}
