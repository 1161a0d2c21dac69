// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QTextFormat>

#include <cstdint>

// Colours as the chat stores and sends them: 0x00BBGGRR, red in the lowest
// byte. 0xFF000008 (the window text colour) and 0x20000000 (the default)
// give the automatic text colour; any other value with the top byte 0xFF
// names a system colour by the index in its low byte, taken from the palette.
QColor ToQColor(int32_t value, const QPalette &palette);
// The stored form of an RGB colour.
int32_t FromQColor(const QColor &color);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), as the accessibility guidelines compute it from their relative
// luminance.
double ContrastRatio(const QColor &a, const QColor &b);
// The least contrast a line keeps against its background.
inline constexpr double ReadableContrast = 4.5;
// `color` itself where it reads well on `background`; otherwise the same
// hue made lighter (on a dark background) or darker (on a light one) just
// until it does.
QColor ReadableOn(const QColor &color, const QColor &background);
// How a stored colour is drawn on `background` of `palette`: black, the
// default of every message colour, is the palette's text colour, so that
// it reads on a dark desktop as on a light one; every colour keeps the
// readable contrast. The stored values stay as they are.
QColor ShownColor(int32_t value, const QPalette &palette, QPalette::ColorRole background = QPalette::Base);
// ShownColor, worked out once for each colour while the palette's page
// and text colours stay the same: a page draws a handful of colours over
// and over.
class TShownColors {
public:
  QColor Of(int32_t value, const QPalette &palette);

private:
  QRgb Base = 0, Text = 0;
  QHash<int32_t, QColor> Known;
};

// The text format property that keeps a line's colour as it was stored,
// beside the readable one it is drawn in: a saved session carries it.
inline constexpr int StoredColorProperty = QTextFormat::UserProperty + 1;
