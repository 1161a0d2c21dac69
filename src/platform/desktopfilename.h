// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Names the desktop file (its name without ".desktop") on a top-level X11
// window, as docks and task managers read it (_KDE_NET_WM_DESKTOP_FILE,
// _GTK_APPLICATION_ID), so that they show the window as the menu entry
// and the launcher pinned from it. Before the window is mapped; nothing
// outside X11.
void NameDesktopFile(unsigned long windowId, const QString &desktopFileName);
