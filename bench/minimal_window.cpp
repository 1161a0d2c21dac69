// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of startup_bench: the smallest Qt Widgets program with a
// main window of the chat's size, and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setGeometry(0, 0, 700, 500);
  window.show();
  return QApplication::exec();
}
