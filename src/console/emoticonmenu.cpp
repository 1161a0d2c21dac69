// SPDX-License-Identifier: GPL-3.0-or-later
#include "emoticonmenu.h"

#include "emoticonpictures.h"
#include "emoticons.h"

#include <QGridLayout>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

void BuildEmoticonMenu(QMenu &menu, const std::function<void(int)> &onPicture) {
  menu.clear();
  auto *grid = new QWidget;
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
