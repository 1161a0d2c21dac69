// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>

#include <cstdint>

// The stored form of keyboard shortcuts (the `hot_key` setting and the menu
// shortcuts): the low byte a Windows virtual-key code, 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt. One table maps them to Qt's keys and back.
QKeyCombination ShortcutToKey(uint16_t code); // Qt::Key_unknown when the key has no Qt equivalent
uint16_t KeyToShortcut(QKeyCombination key);  // 0 when the key has no stored form

// The key under the finger, as a Windows keyboard names it: with Shift held,
// X11 reports the shifted symbol (Shift+1 is "!"), which has no stored form.
// The physical key's X keycode (evdev numbering, as Linux desktops use it)
// decides where it is known; otherwise the US layout's unshifted key.
Qt::Key UnshiftedKey(Qt::Key key, uint32_t nativeScanCode);

inline constexpr uint16_t ShortcutShift = 0x2000;
inline constexpr uint16_t ShortcutCtrl = 0x4000;
inline constexpr uint16_t ShortcutAlt = 0x8000;
