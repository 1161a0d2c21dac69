// SPDX-License-Identifier: GPL-3.0-or-later
#include "shortcutcodes.h"

#include <array>
#include <utility>

namespace {

// Virtual-key codes that are not letters or digits.
constexpr std::array<std::pair<uint8_t, Qt::Key>, 44> Keys{{
    {0x08, Qt::Key_Backspace},  {0x09, Qt::Key_Tab},         {0x0D, Qt::Key_Return},    {0x13, Qt::Key_Pause},
    {0x14, Qt::Key_CapsLock},   {0x1B, Qt::Key_Escape},      {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},   {0x23, Qt::Key_End},         {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},         {0x27, Qt::Key_Right},       {0x28, Qt::Key_Down},      {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},     {0x2E, Qt::Key_Delete},      {0x5D, Qt::Key_Menu},      {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},       {0x6D, Qt::Key_Minus},       {0x6E, Qt::Key_Period},    {0x6F, Qt::Key_Slash},
    {0x90, Qt::Key_NumLock},    {0x91, Qt::Key_ScrollLock},  {0xBA, Qt::Key_Semicolon}, {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},      {0xBD, Qt::Key_Minus},       {0xBE, Qt::Key_Period},    {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft},  {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe}, {0xA0, Qt::Key_Shift},       {0xA2, Qt::Key_Control},   {0xA4, Qt::Key_Alt},
    {0x10, Qt::Key_Shift},      {0x11, Qt::Key_Control},     {0x12, Qt::Key_Alt},       {0x0C, Qt::Key_Clear},
}};

// The keypad's arithmetic keys are keypad keys in Qt.
bool IsKeypadCode(uint8_t vk) { return (vk >= 0x60 && vk <= 0x69) || (vk >= 0x6A && vk <= 0x6F); }

} // namespace

QKeyCombination ShortcutToKey(uint16_t code) {
  const auto vk = static_cast<uint8_t>(code & 0xFF);
  Qt::KeyboardModifiers modifiers;
  if (code & ShortcutShift)
    modifiers |= Qt::ShiftModifier;
  if (code & ShortcutCtrl)
    modifiers |= Qt::ControlModifier;
  if (code & ShortcutAlt)
    modifiers |= Qt::AltModifier;
  Qt::Key key = Qt::Key_unknown;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    key = static_cast<Qt::Key>(vk);
  else if (vk >= 0x60 && vk <= 0x69)
    key = static_cast<Qt::Key>(Qt::Key_0 + (vk - 0x60));
  else if (vk >= 0x70 && vk <= 0x87)
    key = static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70));
  else {
    for (const auto &[code8, qtKey] : Keys) {
      if (code8 == vk) {
        key = qtKey;
        break;
      }
    }
  }
  if (IsKeypadCode(vk))
    modifiers |= Qt::KeypadModifier;
  return QKeyCombination(modifiers, key);
}

uint16_t KeyToShortcut(QKeyCombination combination) {
  const Qt::Key key = combination.key();
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  const bool keypad = modifiers & Qt::KeypadModifier;
  uint16_t vk = 0;
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
    vk = static_cast<uint16_t>(0x60 + (key - Qt::Key_0));
  else if (keypad && key == Qt::Key_Asterisk)
    vk = 0x6A;
  else if (keypad && key == Qt::Key_Plus)
    vk = 0x6B;
  else if (keypad && key == Qt::Key_Minus)
    vk = 0x6D;
  else if (keypad && key == Qt::Key_Period)
    vk = 0x6E;
  else if (keypad && key == Qt::Key_Slash)
    vk = 0x6F;
  else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    vk = static_cast<uint16_t>(key);
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    vk = static_cast<uint16_t>(0x70 + (key - Qt::Key_F1));
  else {
    for (const auto &[code8, qtKey] : Keys) {
      // The first entry wins: the main keyboard's keys before the keypad's.
      if (qtKey == key && !IsKeypadCode(code8)) {
        vk = code8;
        break;
      }
    }
  }
  if (vk == 0)
    return 0;
  if (modifiers & Qt::ShiftModifier)
    vk |= ShortcutShift;
  if (modifiers & Qt::ControlModifier)
    vk |= ShortcutCtrl;
  if (modifiers & Qt::AltModifier)
    vk |= ShortcutAlt;
  return vk;
}

Qt::Key UnshiftedKey(Qt::Key key, uint32_t nativeScanCode) {
  // The top row and the punctuation keys, by X keycode (evdev code + 8).
  static constexpr std::array<std::pair<uint32_t, Qt::Key>, 22> Physical{{
      {10, Qt::Key_1},           {11, Qt::Key_2},
      {12, Qt::Key_3},           {13, Qt::Key_4},
      {14, Qt::Key_5},           {15, Qt::Key_6},
      {16, Qt::Key_7},           {17, Qt::Key_8},
      {18, Qt::Key_9},           {19, Qt::Key_0},
      {20, Qt::Key_Minus},       {21, Qt::Key_Equal},
      {34, Qt::Key_BracketLeft}, {35, Qt::Key_BracketRight},
      {47, Qt::Key_Semicolon},   {48, Qt::Key_Apostrophe},
      {49, Qt::Key_QuoteLeft},   {51, Qt::Key_Backslash},
      {59, Qt::Key_Comma},       {60, Qt::Key_Period},
      {61, Qt::Key_Slash},       {94, Qt::Key_Backslash},
  }};
  for (const auto &[scan, base] : Physical) {
    if (scan == nativeScanCode)
      return base;
  }
  static constexpr std::array<std::pair<Qt::Key, Qt::Key>, 21> Shifted{{
      {Qt::Key_Exclam, Qt::Key_1},
      {Qt::Key_At, Qt::Key_2},
      {Qt::Key_NumberSign, Qt::Key_3},
      {Qt::Key_Dollar, Qt::Key_4},
      {Qt::Key_Percent, Qt::Key_5},
      {Qt::Key_AsciiCircum, Qt::Key_6},
      {Qt::Key_Ampersand, Qt::Key_7},
      {Qt::Key_Asterisk, Qt::Key_8},
      {Qt::Key_ParenLeft, Qt::Key_9},
      {Qt::Key_ParenRight, Qt::Key_0},
      {Qt::Key_Underscore, Qt::Key_Minus},
      {Qt::Key_Plus, Qt::Key_Equal},
      {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
      {Qt::Key_BraceRight, Qt::Key_BracketRight},
      {Qt::Key_Bar, Qt::Key_Backslash},
      {Qt::Key_Colon, Qt::Key_Semicolon},
      {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
      {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
      {Qt::Key_Less, Qt::Key_Comma},
      {Qt::Key_Greater, Qt::Key_Period},
      {Qt::Key_Question, Qt::Key_Slash},
  }};
  for (const auto &[shifted, base] : Shifted) {
    if (shifted == key)
      return base;
  }
  return key;
}
