// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

// Colours as the chat stores and sends them: 0x00BBGGRR, red in the lowest
// byte. 0xFF000008 (the window text colour) and 0x20000000 (the default)
// give the automatic text colour; any other value with the top byte 0xFF
// names a system colour by the index in its low byte, taken from the palette.
QColor ToQColor(int32_t value, const QPalette &palette);
// The stored form of an RGB colour.
int32_t FromQColor(const QColor &color);
