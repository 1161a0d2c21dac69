// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include <cstdint>

// A field that takes one key combination by pressing it and keeps it in the
// stored shortcut form. A key pressed without Shift, Ctrl or Alt gets all
// three; Backspace or Delete alone clears the field.
class THotKeyEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit THotKeyEdit(QWidget *parent = nullptr);

  uint16_t Shortcut() const { return Code; }
  void SetShortcut(uint16_t code);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  uint16_t Code = 0;
};
