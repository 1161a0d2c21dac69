// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One system-wide keyboard shortcut: it reaches the program while another
// program has the focus or the window is hidden. On X11 it is a key grab on
// the root window (with the Caps Lock and Num Lock variants grabbed too);
// other sessions (Wayland, the offscreen platform) cannot grab keys and say so.
class TGlobalHotkey : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

public:
  enum class TStatus { None, Registered, Refused, Unavailable };

  explicit TGlobalHotkey(QObject *parent = nullptr);
  ~TGlobalHotkey() override;

  // Replaces the registered shortcut (a stored shortcut code; 0 for none).
  TStatus SetShortcut(uint16_t code);
  uint16_t Shortcut() const { return Code; }
  TStatus Status() const { return State; }

Q_SIGNALS:
  void Pressed();

public:
  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

  // The X keysym of a Qt key (0 when none).
  static uint32_t KeySymOf(int qtKey, bool keypad);

private:
  void Release();

  uint16_t Code = 0;
  TStatus State = TStatus::None;
  uint8_t KeyCode = 0;
  uint16_t Modifiers = 0;
  std::vector<uint16_t> Grabbed;
};
