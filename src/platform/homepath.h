// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A path the user typed, with a leading "~" expanded as a shell expands it:
// "~" and "~/…" to the home folder ($HOME), "~name" and "~name/…" to that
// user's home folder. Anything else, and "~name" of an unknown user, is
// returned as it was.
QString ExpandHome(const QString &path);
