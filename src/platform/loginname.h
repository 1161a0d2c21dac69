// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The user's login name.
QString LoginName();
