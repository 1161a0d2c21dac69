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

  TTranslatorForm form(config);
  form.show();
  const int result = QApplication::exec();
  config.SaveAll();
  return result;
}
