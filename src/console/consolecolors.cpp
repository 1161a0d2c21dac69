// SPDX-License-Identifier: GPL-3.0-or-later
#include "consolecolors.h"

namespace {

// Windows' system colour indexes and the palette roles closest to them.
QPalette::ColorRole SystemColorRole(int index) {
  switch (index) {
  case 1:  // desktop
  case 4:  // menu
  case 30: // menu bar
    return QPalette::Window;
  case 5: // window
    return QPalette::Base;
  case 7:  // menu text
  case 18: // button text
    return QPalette::ButtonText;
  case 8: // window text
    return QPalette::Text;
  case 2:  // active caption
  case 13: // highlight
  case 27:
  case 29:
    return QPalette::Highlight;
  case 9:  // caption text
  case 14: // highlight text
    return QPalette::HighlightedText;
  case 15: // button face
    return QPalette::Button;
  case 12: // application workspace
  case 16: // button shadow
    return QPalette::Dark;
  case 17: // grey text
    return QPalette::PlaceholderText;
  case 20: // button highlight
    return QPalette::Light;
  case 21: // 3-D dark shadow
    return QPalette::Shadow;
  case 22: // 3-D light
    return QPalette::Midlight;
  case 23: // tooltip text
    return QPalette::ToolTipText;
  case 24: // tooltip background
    return QPalette::ToolTipBase;
  case 26: // hot-tracked item
    return QPalette::Link;
  default:
    return QPalette::Mid;
  }
}

} // namespace

QColor ToQColor(int32_t value, const QPalette &palette) {
  const auto v = static_cast<uint32_t>(value);
  if (v == 0xFF000008u || v == 0x20000000u)
    return palette.color(QPalette::Text);
  if ((v >> 24) == 0xFF)
    return palette.color(SystemColorRole(static_cast<int>(v & 0xFF)));
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

int32_t FromQColor(const QColor &color) {
  return static_cast<int32_t>(static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
                              (static_cast<uint32_t>(color.blue()) << 16));
}
