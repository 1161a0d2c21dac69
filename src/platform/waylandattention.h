// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QByteArray;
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

// Activates a window on Wayland with a token the desktop gave for a user's
// action (a launcher's XDG_ACTIVATION_TOKEN, handed over by a second start):
// the compositor brings the window to the front and gives it the focus.
// Returns whether the request went out.
bool ActivateWaylandWindow(QWindow &window, const QByteArray &token);
