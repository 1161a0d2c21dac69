// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

// Draws the user's eye to a window on Wayland, where Qt's own
// QApplication::alert does nothing. The window asks the compositor, over
// the xdg-activation protocol, to be activated with a token that carries
// no input of the user's. Compositors do not grant such a request; they
// show it as a request for attention instead (the taskbar entry is marked,
// GNOME says the program is ready, sway marks the window urgent), and
// clear it once the user turns to the window. Returns whether the request
// went out: false off Wayland, for a window not yet shown, or where the
// compositor does not speak the protocol.
bool RequestWaylandAttention(QWindow &window);
