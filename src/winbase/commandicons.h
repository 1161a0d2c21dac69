// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The commands that carry a picture in the menus and tool bars.
enum class TCommandIcon {
  Cut,
  Copy,
  Paste,
  ZoomIn,
  ZoomOut,
  Font,
  Preferences,
  Minimize,
  SaveAs,
  Save,
  Refresh,
  SortAscending,
  SortDescending,
  Web,
  About,
  Back,
  Forward,
};

// The desktop theme's icon for the command (its freedesktop name), or,
// where the theme has none, a picture of our own that means the same,
// drawn in the palette's text colour.
QIcon CommandIcon(TCommandIcon command);
// The freedesktop icon name of the command.
const char *CommandIconName(TCommandIcon command);
// Our own picture of the command, as the theme-less desktop shows it.
QIcon DrawnCommandIcon(TCommandIcon command);
