#include "mainform.h"

#include "config.h"
#include "configtable.h"

#include <QLabel>

using namespace Qt::StringLiterals;

TMainForm::TMainForm(TConfig &config, QWidget *parent) : QMainWindow(parent), Config(config) {
  setWindowTitle(u"Quillo Chat"_s);
  setMinimumSize(450, 240);
  resize(Config.GetInt(ChatCfg::window_width), Config.GetInt(ChatCfg::window_height));
  auto *placeholder = new QLabel(u"Quillo Chat"_s, this);
  placeholder->setAlignment(Qt::AlignCenter);
  setCentralWidget(placeholder);
}
