// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A button that names a file by its path. When the path is longer than the
// button, its beginning gives way, so that the file name always shows;
// text() keeps the whole path.
class TPathButton : public QPushButton {
  Q_OBJECT

public:
  using QPushButton::QPushButton;

  // What the button shows in its present width.
  QString ShownText() const;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  int TextRoom() const;
};
