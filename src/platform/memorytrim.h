// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives the memory the allocator keeps free back to the system, after a
// large structure was let go.
void ReturnFreeMemory();
