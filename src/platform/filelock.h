// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Takes the exclusive advisory lock of an open file without waiting; false
// when another holder has it (or the file system cannot lock). The lock
// goes with the last close of the file.
bool TryLockFile(int handle);
