// SPDX-License-Identifier: GPL-3.0-or-later
#include "colormenu.h"
#include "stringids.h"

#include "consolecolors.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

const std::array<TMenuColor, 11> MenuColors{{
    {100, Str::Black, 0x000000},
    {101, Str::Blue, 0xFF0000},
    {102, Str::DkGray, 0x808080},
    {103, Str::Fuchsia, 0xFF00FF},
    {104, Str::Green, 0x008000},
    {105, Str::Maroon, 0x000080},
    {106, Str::Navy, 0x800000},
    {107, Str::Olive, 0x008080},
    {108, Str::Purple, 0x800080},
    {109, Str::Red, 0x0000FF},
    {110, Str::Teal, 0x808000},
}};

namespace {

QIcon Swatch(int32_t value) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::gray);
  p.setBrush(ToQColor(value, QPalette()));
  p.drawRect(2, 2, 11, 11);
  return pixmap;
}

} // namespace

TColorMenuCtrl::TColorMenuCtrl(QToolButton *colorButton, QMenu *colorMenuItem, QObject *parent)
    // Made as the button's child from the start: setting the parent later
    // would take the menu's popup flag away, and it would never open.
    : QObject(parent), ColorButton(colorButton), Menus{new QMenu(colorButton), colorMenuItem} {
  ChooseColor = [this](QColor initial, TColorAnswer answer) {
    auto *dialog = new QColorDialog(initial, ColorButton->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, answer = std::move(answer)](int result) {
      answer(result == QDialog::Accepted ? std::optional(dialog->selectedColor()) : std::nullopt);
    });
    dialog->open();
  };
  for (QMenu *menu : Menus)
    connect(menu, &QMenu::aboutToShow, this, &TColorMenuCtrl::MarkEditorColor);
}

void TColorMenuCtrl::BuildColorMenus() {
  for (size_t m = 0; m < Menus.size(); ++m) {
    QMenu *menu = Menus[m];
    menu->clear();
    delete Groups[m];
    Groups[m] = new QActionGroup(menu);
    for (const TMenuColor &color : MenuColors) {
      QAction *item = menu->addAction(QString()); // its swatch comes when the menu first opens
      item->setData(color.Tag);
      item->setCheckable(true);
      Groups[m]->addAction(item);
      connect(item, &QAction::triggered, this, [this, tag = color.Tag] { ChooseColorItem(tag); });
    }
    menu->addSeparator()->setEnabled(false);
    QAction *more = menu->addAction(QString());
    more->setData(MoreColorsTag);
    more->setCheckable(true);
    Groups[m]->addAction(more);
    connect(more, &QAction::triggered, this, [this] { ChooseColorItem(MoreColorsTag); });
  }
  ColorButton->setMenu(Menus[0]);
  ColorButton->setPopupMode(QToolButton::InstantPopup);
}

void TColorMenuCtrl::SetColorCaptions(const std::function<QString(int)> &strings) {
  for (QMenu *menu : Menus) {
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size() && i < 11; ++i)
      items[i]->setText(strings(73 + i));
    if (items.size() > 12)
      items[12]->setText(strings(Str::More));
  }
}

QAction *TColorMenuCtrl::Item(int menu, int tag) const {
  for (QAction *item : Menus[static_cast<size_t>(menu)]->actions()) {
    if (item->data().toInt() == tag)
      return item;
  }
  return nullptr;
}

void TColorMenuCtrl::MarkEditorColor() {
  for (QMenu *menu : Menus) {
    for (QAction *item : menu->actions()) {
      if (item->icon().isNull() && item->data().toInt() != MoreColorsTag && !item->isSeparator()) {
        for (const TMenuColor &color : MenuColors) {
          if (color.Tag == item->data().toInt())
            item->setIcon(Swatch(color.Value));
        }
      }
    }
  }
  if (EditorColor)
    CurrentColor = EditorColor();
  int tag = MoreColorsTag;
  for (const TMenuColor &color : MenuColors) {
    if (color.Value == CurrentColor)
      tag = color.Tag;
  }
  for (int m = 0; m < 2; ++m) {
    if (QAction *item = Item(m, tag))
      item->setChecked(true);
  }
}

void TColorMenuCtrl::ChooseColorItem(int tag) {
  if (tag == MoreColorsTag) {
    ChooseColor(ToQColor(CurrentColor, QPalette()), [this](std::optional<QColor> chosen) {
      if (chosen)
        CurrentColor = FromQColor(*chosen);
      ColorAnswered();
    });
    return;
  }
  for (const TMenuColor &color : MenuColors) {
    if (color.Tag == tag)
      CurrentColor = color.Value;
  }
  ColorAnswered();
}

void TColorMenuCtrl::ColorAnswered() {
  ShowColorOnButton(CurrentColor);
  Q_EMIT ColorChosen();
}

void TColorMenuCtrl::ShowColorOnButton(int32_t value) {
  // A letter over a bar of the colour in use, at the screen's scale.
  const qreal ratio = ColorButton->devicePixelRatioF();
  QPixmap pixmap(QSize(16, 16) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = ColorButton->font();
  font.setBold(true);
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(ColorButton->palette().color(QPalette::ButtonText));
  p.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter, u"A"_s);
  p.setPen(Qt::gray);
  p.setBrush(ShownColor(value, ColorButton->palette()));
  p.drawRect(QRectF(1.5, 12.5, 13, 3));
  p.end();
  ColorButton->setIcon(pixmap);
}
