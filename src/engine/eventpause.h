// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Waits `ms` milliseconds with the event loop running, then lets pending
// events run: the pause between the parts of a long message, which keeps
// the program responsive (datagrams keep arriving, windows repaint).
void RunEventsDuring(int ms);
