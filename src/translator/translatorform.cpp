#include "translatorform.h"

#include "config.h"
#include "configtable.h"

#include <QLabel>

using namespace Qt::StringLiterals;

TTranslatorForm::TTranslatorForm(TConfig &config, QWidget *parent) : QMainWindow(parent), Config(config) {
  setWindowTitle(u"Quillo Chat Translation Tool 1.0"_s);
  resize(Config.GetInt(ToolCfg::window_width), Config.GetInt(ToolCfg::window_height));
  auto *placeholder = new QLabel(u"Glossmith"_s, this);
  placeholder->setAlignment(Qt::AlignCenter);
  setCentralWidget(placeholder);
}
