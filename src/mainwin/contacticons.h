// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include <QColor>

// The seven contact icons, by IconIndex: undefined, male and female, each
// plain and hidden, then ignored. Drawn by code, sharp at 1x and 2x, for
// a list whose background is `background`: their outlines and marks keep
// a readable contrast on it (a dark or high-contrast desktop as a light one).
QIcon ContactIcon(int index, const QColor &background = Qt::white);
