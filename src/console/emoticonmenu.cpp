// SPDX-License-Identifier: GPL-3.0-or-later
#include "emoticonmenu.h"

#include "emoticonpictures.h"
#include "emoticons.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

// The grid of pictures, walked with the arrow keys; Return, Enter or Space
// chooses the picture that has the focus. The first picture has the focus
// when the menu opens.
class TEmoticonGrid : public QWidget {
public:
  QList<QToolButton *> Buttons; // in picture order: two rows, eight columns

protected:
  void showEvent(QShowEvent *event) override {
    QWidget::showEvent(event);
    if (!Buttons.isEmpty())
      Buttons.first()->setFocus(Qt::PopupFocusReason);
  }
  // The buttons' keys come here first: a button would hand the arrows to
  // the menu, which walks its items, not the grid.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress)
      return QWidget::eventFilter(watched, event);
    const auto at = static_cast<int>(Buttons.indexOf(qobject_cast<QToolButton *>(watched)));
    if (at < 0)
      return false;
    int next = at;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
      next = at - 2;
      break;
    case Qt::Key_Right:
      next = at + 2;
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      next = at ^ 1; // the other row of the column
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Buttons[at]->click();
      return true;
    default:
      return false;
    }
    if (next >= 0 && next < Buttons.size())
      Buttons[next]->setFocus(Qt::TabFocusReason);
    return true;
  }
};

} // namespace

void BuildEmoticonMenu(QMenu &menu, const std::function<void(int)> &onPicture) {
  menu.clear();
  auto *grid = new TEmoticonGrid;
  auto *layout = new QGridLayout(grid);
  layout->setSpacing(0);
  layout->setContentsMargins(2, 2, 2, 2);
  for (int i = 0; i < EmoticonPictureCount; ++i) {
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QPixmap::fromImage(EmoticonPicture(i, 2.0)));
    button->setIconSize(QSize(EmoticonPictureSize, EmoticonPictureSize));
    button->setFixedSize(EmoticonPictureSize + 10, EmoticonPictureSize + 10);
    button->setToolTip(TEmoticonStorage::Description(i));
    button->setAccessibleName(TEmoticonStorage::Description(i));
    button->setProperty("picture", i);
    button->setFocusPolicy(Qt::StrongFocus);
    grid->Buttons.append(button);
    button->installEventFilter(grid);
    QObject::connect(button, &QToolButton::clicked, &menu, [&menu, onPicture, i] {
      menu.close();
      onPicture(i);
    });
    layout->addWidget(button, i % 2, i / 2);
  }
  auto *action = new QWidgetAction(&menu);
  action->setDefaultWidget(grid);
  menu.addAction(action);
}

void InsertEmoticonCode(QTextEdit &editor, const TEmoticonStorage &storage, int picture) {
  QTextCursor cursor = editor.textCursor();
  cursor.clearSelection();
  cursor.insertText(storage.CodeOf(picture) + u' ');
  editor.setTextCursor(cursor);
}
