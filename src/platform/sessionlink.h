// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// The X session manager's connection (XSMP over libICE, which Qt's xcb
// platform opens): when it breaks, ICE's own handler ends the process on
// the spot (exit(1)), with no goodbye to the chat and nothing saved. With
// this watch, a broken connection counts as the end of the session:
// `ended` runs once, from the event loop. Installed before the application
// object (whose start opens the connection); a connection that breaks
// while it is being opened only leaves the program without session
// management.
void WatchSessionManagerLink(std::function<void()> ended);
