// SPDX-License-Identifier: GPL-3.0-or-later
#include "consolecolors.h"

#include <algorithm>
#include <cmath>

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

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &c) {
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &color, const QColor &background) {
  if (ContrastRatio(color, background) >= ReadableContrast)
    return color;
  // Lightness moves away from the background's; the least move that
  // reads is found by halving, on the colour as it will be drawn.
  const bool lighter = Luminance(background) < 0.18; // the middle of the contrast scale
  const QColor hsl = color.toHsl();
  const auto at = [&](double lightness) {
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), static_cast<float>(lightness)).toRgb();
  };
  double near = hsl.lightnessF(), far = lighter ? 1.0 : 0.0;
  if (ContrastRatio(at(far), background) < ReadableContrast)
    return lighter ? QColor(Qt::white) : QColor(Qt::black); // no shade of this hue reads
  for (int step = 0; step < 12; ++step) {
    const double middle = (near + far) / 2;
    (ContrastRatio(at(middle), background) >= ReadableContrast ? far : near) = middle;
  }
  return at(far);
}

QColor ShownColor(int32_t value, const QPalette &palette, QPalette::ColorRole background) {
  const QColor color = value == 0 ? palette.color(QPalette::Text) : ToQColor(value, palette);
  return ReadableOn(color, palette.color(background));
}

QColor TShownColors::Of(int32_t value, const QPalette &palette) {
  if ((static_cast<uint32_t>(value) >> 24) == 0xFF)
    return ShownColor(value, palette); // a system colour: any role of the palette
  const QRgb base = palette.color(QPalette::Base).rgba(), text = palette.color(QPalette::Text).rgba();
  if (base != Base || text != Text) {
    Known.clear();
    Base = base;
    Text = text;
  }
  const auto known = Known.constFind(value);
  if (known != Known.cend())
    return *known;
  return *Known.insert(value, ShownColor(value, palette));
}
