// SPDX-License-Identifier: GPL-3.0-or-later
#include "globalhotkey.h"

#include "shortcutcodes.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr uint16_t ShiftMask = XCB_MOD_MASK_SHIFT, ControlMask = XCB_MOD_MASK_CONTROL, AltMask = XCB_MOD_MASK_1,
                   LockMask = XCB_MOD_MASK_LOCK, NumLockMask = XCB_MOD_MASK_2;

xcb_connection_t *Connection() {
  auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The keycode that produces a keysym, from the keyboard mapping.
uint8_t KeyCodeOf(xcb_connection_t *c, uint32_t keysym) {
  const xcb_setup_t *setup = xcb_get_setup(c);
  const uint8_t first = setup->min_keycode, last = setup->max_keycode;
  xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, first, static_cast<uint8_t>(last - first + 1)), nullptr);
  if (!reply)
    return 0;
  const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int perCode = reply->keysyms_per_keycode;
  uint8_t found = 0;
  for (int code = first; code <= last && !found; ++code) {
    for (int i = 0; i < perCode; ++i) {
      if (syms[(code - first) * perCode + i] == keysym) {
        found = static_cast<uint8_t>(code);
        break;
      }
    }
  }
  std::free(reply);
  return found;
}

} // namespace

TGlobalHotkey::TGlobalHotkey(QObject *parent) : QObject(parent) {
  if (QCoreApplication::instance())
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TGlobalHotkey::~TGlobalHotkey() {
  Release();
  if (QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

uint32_t TGlobalHotkey::KeySymOf(int key, bool keypad) {
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
    return 0xffb0 + static_cast<uint32_t>(key - Qt::Key_0);
  if (keypad) {
    switch (key) {
    case Qt::Key_Asterisk:
      return 0xffaa;
    case Qt::Key_Plus:
      return 0xffab;
    case Qt::Key_Minus:
      return 0xffad;
    case Qt::Key_Period:
      return 0xffae;
    case Qt::Key_Slash:
      return 0xffaf;
    default:
      break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<uint32_t>(key - Qt::Key_A + 'a');
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
    return static_cast<uint32_t>(key); // Latin-1 keysyms are the characters
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
    return 0xffbe + static_cast<uint32_t>(key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Escape:
    return 0xff1b;
  case Qt::Key_Tab:
    return 0xff09;
  case Qt::Key_Backspace:
    return 0xff08;
  case Qt::Key_Return:
    return 0xff0d;
  case Qt::Key_Insert:
    return 0xff63;
  case Qt::Key_Delete:
    return 0xffff;
  case Qt::Key_Pause:
    return 0xff13;
  case Qt::Key_Print:
    return 0xff61;
  case Qt::Key_Home:
    return 0xff50;
  case Qt::Key_End:
    return 0xff57;
  case Qt::Key_Left:
    return 0xff51;
  case Qt::Key_Up:
    return 0xff52;
  case Qt::Key_Right:
    return 0xff53;
  case Qt::Key_Down:
    return 0xff54;
  case Qt::Key_PageUp:
    return 0xff55;
  case Qt::Key_PageDown:
    return 0xff56;
  default:
    return 0;
  }
}

void TGlobalHotkey::Release() {
  xcb_connection_t *c = Connection();
  if (c && KeyCode) {
    const xcb_window_t root = RootWindow(c);
    for (const uint16_t mods : Grabbed)
      xcb_ungrab_key(c, KeyCode, root, mods);
    // A round trip: once it returns, the server has freed the key, and
    // another program that grabs it next cannot come first.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  Grabbed.clear();
  KeyCode = 0;
}

TGlobalHotkey::TStatus TGlobalHotkey::SetShortcut(uint16_t code) {
  Release();
  Code = code;
  if (code == 0)
    return State = TStatus::None;
  xcb_connection_t *c = Connection();
  if (!c)
    return State = TStatus::Unavailable;
  const QKeyCombination key = ShortcutToKey(code);
  const uint32_t keysym = KeySymOf(key.key(), key.keyboardModifiers() & Qt::KeypadModifier);
  KeyCode = keysym ? KeyCodeOf(c, keysym) : 0;
  if (!KeyCode)
    return State = TStatus::Refused;
  Modifiers = 0;
  if (code & ShortcutShift)
    Modifiers |= ShiftMask;
  if (code & ShortcutCtrl)
    Modifiers |= ControlMask;
  if (code & ShortcutAlt)
    Modifiers |= AltMask;
  const xcb_window_t root = RootWindow(c);
  State = TStatus::Registered;
  // Caps Lock and Num Lock must not stop the shortcut.
  for (const uint16_t extra : {uint16_t(0), LockMask, NumLockMask, uint16_t(LockMask | NumLockMask)}) {
    const uint16_t mods = Modifiers | extra;
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_grab_key_checked(c, 1, root, mods, KeyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
      std::free(error);
      State = TStatus::Refused; // another program holds it
      continue;
    }
    Grabbed.push_back(mods);
  }
  if (State == TStatus::Refused)
    Release();
  return State;
}

bool TGlobalHotkey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
  if (eventType != "xcb_generic_event_t" || State != TStatus::Registered || !KeyCode)
    return false;
  const auto *event = static_cast<const xcb_generic_event_t *>(message);
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
    return false;
  const auto *press = static_cast<const xcb_key_press_event_t *>(message);
  const uint16_t mods = press->state & (ShiftMask | ControlMask | AltMask);
  if (press->detail != KeyCode || mods != Modifiers)
    return false;
  Q_EMIT Pressed();
  return true;
}
