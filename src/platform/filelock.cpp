// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelock.h"

#include <sys/file.h>

bool TryLockFile(int handle) { return ::flock(handle, LOCK_EX | LOCK_NB) == 0; }
