// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The sixteen emoticon pictures, drawn by code: EmoticonPictureSize pixels
// square at `scale` 1, sharp at any device pixel ratio (the image carries
// the ratio, so it shows at the same logical size).
QImage EmoticonPicture(int index, qreal scale = 1.0);
