// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settingkey.h"

#include <QString>

#include <functional>
#include <span>
#include <variant>

class QLabel;
class QWidget;
class TConfig;

// One row of a settings dialog: a control, the setting it shows and edits
// (none for a plain button or label), and the text it carries, on itself
// or on the label in front of it. The control's class says how: a check
// box holds a boolean, a spin box a number, a combo box an index (or, for
// a text setting, the chosen item's data), a hotkey field a shortcut code,
// a line edit a text.
struct TSettingBinding {
  using TKey = std::variant<std::monostate, TSetting<bool>, TSetting<int32_t>, TSetting<QString>>;
  QWidget *Control = nullptr;
  TKey Setting;
  int TextId = -1;           // none: the control has no text of its own
  QLabel *Caption = nullptr; // where the text goes instead of the control
};

// The settings into the controls, the controls into the settings, and the
// texts of the language in use onto the controls.
void LoadBindings(std::span<const TSettingBinding> table, const TConfig &config);
void StoreBindings(std::span<const TSettingBinding> table, TConfig &config);
void ApplyBindingTexts(std::span<const TSettingBinding> table, const std::function<QString(int)> &text);
