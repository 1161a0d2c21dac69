// SPDX-License-Identifier: GPL-3.0-or-later
// The xdg-activation protocol's interface tables, as wayland-scanner
// writes them in C, compiled here as C++: the header comes first so that
// the tables are declared extern "C" and keep their outside linkage. Its
// "hidden" mark on a table declared before is all the compiler could warn
// about, and the tables stay inside the program either way.
#include "xdg-activation-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "xdg-activation-v1-protocol.c"
#pragma GCC diagnostic pop
