// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The seven contact icons, by IconIndex: undefined, male and female, each
// plain and hidden, then ignored. Drawn by code, sharp at 1x and 2x.
QIcon ContactIcon(int index);
