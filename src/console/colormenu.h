// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;

// One entry of the colour menu: its tag, the string id of its caption and
// its colour as 0x00BBGGRR.
struct TMenuColor {
  int Tag;
  int StringId;
  int32_t Value;
};
extern const std::array<TMenuColor, 11> MenuColors;
inline constexpr int MoreColorsTag = 111;

// The colour of the user's own messages: the same eleven colours and
// "<more...>" in the tool bar button's drop-down menu and in a submenu of
// the View menu, with the radio mark on the colour in use.
class TColorMenuCtrl : public QObject {
  Q_OBJECT

public:
  TColorMenuCtrl(QToolButton *colorButton, QMenu *colorMenuItem, QObject *parent = nullptr);

  void BuildColorMenus();
  void SetColorCaptions(const std::function<QString(int)> &strings);
  // Before either menu shows: marks the colour the editor uses now.
  void MarkEditorColor();
  void ChooseColorItem(int tag);
  // The button's face: a bar of the colour in use.
  void ShowColorOnButton(int32_t value);

  int32_t CurrentColor = 0;
  std::function<int32_t()> EditorColor; // the editor font's colour
  // The colour chooser: asks, and later answers (nullopt when cancelled);
  // the window goes on meanwhile.
  using TColorAnswer = std::function<void(std::optional<QColor>)>;
  std::function<void(QColor initial, TColorAnswer answer)> ChooseColor;

  QMenu *ColorMenu() const { return Menus[0]; }
  QMenu *ColorSubmenu() const { return Menus[1]; }
  // The item of `tag` in menu 0 (the drop-down) or 1 (the submenu).
  QAction *Item(int menu, int tag) const;

Q_SIGNALS:
  // After every choice.
  void ColorChosen();

private:
  void ColorAnswered();
  QToolButton *ColorButton = nullptr;
  std::array<QMenu *, 2> Menus;
  std::array<QActionGroup *, 2> Groups{};
};
