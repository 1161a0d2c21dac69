// SPDX-License-Identifier: GPL-3.0-or-later
#include "shortcutcodes.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

TEST(ShortcutCodes, MapStoredCodesToQtKeys) {
  const std::pair<uint16_t, QKeyCombination> cases[] = {
      {24666, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}, // the default hot_key
      {27, QKeyCombination(Qt::Key_Escape)},
      {123, QKeyCombination(Qt::Key_F12)},
      {19, QKeyCombination(Qt::Key_Pause)},
      {0x4000 | 'N', QKeyCombination(Qt::ControlModifier, Qt::Key_N)},
      {0x4000 | 0x70, QKeyCombination(Qt::ControlModifier, Qt::Key_F1)},
      {0x4000 | 0x6B, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)},
      {0x8000 | 0x2000 | '5', QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_5)},
      {0x2E | 0x4000 | 0x2000, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Delete)},
      {0x74, QKeyCombination(Qt::Key_F5)},
  };
  for (const auto &[code, key] : cases) {
    EXPECT_EQ(ShortcutToKey(code), key) << code;
    EXPECT_EQ(KeyToShortcut(key), code) << code;
  }
}

TEST(ShortcutCodes, EveryStoredKeyComesBackTheSame) {
  for (int vk = 1; vk < 256; ++vk) {
    const QKeyCombination key = ShortcutToKey(static_cast<uint16_t>(vk | 0x4000));
    if (key.key() == Qt::Key_unknown)
      continue;
    const uint16_t back = KeyToShortcut(key);
    // Keys that two codes share (the generic and the left Shift, say) come
    // back as one of them, which maps to the same key again.
    EXPECT_EQ(ShortcutToKey(back), key) << vk;
  }
  EXPECT_EQ(KeyToShortcut(QKeyCombination(Qt::Key_unknown)), 0);
  EXPECT_EQ(ShortcutToKey(0).key(), Qt::Key_unknown);
}
