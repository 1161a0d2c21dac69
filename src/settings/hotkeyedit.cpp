// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeyedit.h"

#include "shortcutcodes.h"

#include <QKeyEvent>
#include <QKeySequence>

THotKeyEdit::THotKeyEdit(QWidget *parent) : QLineEdit(parent) {
  setReadOnly(true); // the text shows the combination; it is never typed
  setContextMenuPolicy(Qt::NoContextMenu);
}

void THotKeyEdit::SetShortcut(uint16_t code) {
  Code = code;
  setText(code ? QKeySequence(ShortcutToKey(code)).toString(QKeySequence::NativeText) : QString());
}

void THotKeyEdit::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  switch (key) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_Meta:
  case Qt::Key_AltGr:
  case Qt::Key_unknown:
    return;
  default:
    break;
  }
  Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (!modifiers && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
    SetShortcut(0);
    return;
  }
  if (!modifiers)
    modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  const uint16_t code = KeyToShortcut(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
  if (code)
    SetShortcut(code);
  event->accept();
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent *event) { event->accept(); }
