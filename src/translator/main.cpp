#include "config.h"
#include "configtable.h"
#include "translatorform.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Quillo Chat Translation Tool"_s);
  QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));

  TConfig config(ToolConfigProfile());
  config.OpenKey(QString::fromLatin1(ToolKeyPath));
  config.LoadAll();

  // The window stores the settings when it closes.
  TTranslatorForm form(config);
  form.show();
  return QApplication::exec();
}
