#pragma once

#include <QMainWindow>

class TConfig;

// The chat program's main window.
class TMainForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TMainForm(TConfig &config, QWidget *parent = nullptr);

private:
  TConfig &Config;
};
