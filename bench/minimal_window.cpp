// SPDX-License-Identifier: GPL-3.0-or-later
// The references of startup_bench: the smallest Qt Widgets program with a
// main window of the chat's size, and nothing else; with --text, the same
// window with a menu bar and a text field in the chat's default message
// font, the least a window that shows text pays for Qt's fonts.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextEdit>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  if (QApplication::arguments().contains(QStringLiteral("--text"))) {
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    auto *text = new QTextEdit;
    text->setFont(QFont(QStringLiteral("Arial"), 12));
    window.setCentralWidget(text);
  }
  window.setGeometry(0, 0, 700, 500);
  window.show();
  return QApplication::exec();
}
