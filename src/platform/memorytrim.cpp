// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorytrim.h"

#include <malloc.h>

void ReturnFreeMemory() { malloc_trim(0); }
