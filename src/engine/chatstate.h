// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The chat states, shown in the status bar. Only TPresence changes the
// state; the rest of the engine and the front ends read it.
enum class TChatState : uint8_t {
  Ready,         // registered: messages are sent and shown
  Connecting,    // no socket yet, or the nick is being chosen again
  Starting,      // before the session starts
  Registering,   // the own nick is queried; objections may come
  Interrogating, // the roll call rebuilds the contact list
};
