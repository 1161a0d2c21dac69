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
  // Enter and Esc alone belong to the dialog's OK and Cancel.
  if (!modifiers && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    event->ignore();
    return;
  }
  if (!modifiers)
    modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  // Keypad keys keep their mark; other keys are named unshifted.
  const Qt::Key named = (event->modifiers() & Qt::KeypadModifier)
                            ? static_cast<Qt::Key>(key)
                            : UnshiftedKey(static_cast<Qt::Key>(key), event->nativeScanCode());
  if (event->modifiers() & Qt::KeypadModifier)
    modifiers |= Qt::KeypadModifier;
  const uint16_t code = KeyToShortcut(QKeyCombination(modifiers, named));
  if (code)
    SetShortcut(code);
  event->accept();
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent *event) { event->accept(); }
