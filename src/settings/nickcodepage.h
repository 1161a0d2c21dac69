// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// Asked where the wire's code page cannot carry every character of the
// nick (a Cyrillic nick under windows-1252: everybody would see "???"),
// before the nick is registered with it or the code page chosen: which
// code page the chat shall use, of those that carry the nick (UTF-8 the
// last), or to keep the one there is, or to go back and change something.
// Opens without blocking; `answer` gets the code page to use (the one there
// is, to keep it) or, to go back, an empty string.
class TNickCodePageQuestion : public QDialog {
  Q_OBJECT

public:
  TNickCodePageQuestion(const QString &nick, const QString &codePage, const std::function<QString(int)> &strings,
                        std::function<void(const QString &codePage)> answer, QWidget *parent);

  // Asks when `codePage` cannot carry `nick`; otherwise answers `codePage`
  // at once.
  static void AskIfNeeded(const QString &nick, const QString &codePage, const std::function<QString(int)> &strings,
                          std::function<void(const QString &codePage)> answer, QWidget *parent);

private:
  QLabel *lblQuestion = nullptr;
  QComboBox *cbCodePages = nullptr;
  QPushButton *btUse = nullptr, *btKeep = nullptr, *btBack = nullptr;
};
