#pragma once

#include <QMainWindow>

class TConfig;

// Glossmith's one window.
class TTranslatorForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TTranslatorForm(TConfig &config, QWidget *parent = nullptr);

private:
  TConfig &Config;
};
