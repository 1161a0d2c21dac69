#include "config.h"
#include "configtable.h"
#include "mainform.h"

#include "ansicodepage.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Quillo Chat"_s);
  QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));

  TConfig config(ChatConfigProfile(UserAnsiCodepage()));
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  config.LoadAll();

  TMainForm form(config);
  form.show();
  const int result = QApplication::exec();
  config.SetBool(ChatCfg::first_run, false);
  config.SaveAll();
  return result;
}
