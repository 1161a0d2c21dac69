// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text from outside (a peer's nick or text, a file's contents) in a
// tooltip. Qt draws a tooltip as rich text as soon as it merely looks like
// markup, and would then draw a peer's tags and load the images they name;
// escaped and wrapped, the text shows exactly as written, its line breaks
// kept. Labels and message boxes take Qt::PlainText instead.
QString PlainToolTip(const QString &text);

// The text a tooltip of PlainToolTip shows, for a screen reader, which
// reads a tooltip as its description and would read the markup too; any
// other text as it is.
QString PlainToolTipText(const QString &toolTip);
