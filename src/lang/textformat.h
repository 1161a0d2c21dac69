// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Puts `argument` into the text's "%s" ("%%" stands for "%"). A text with
// any other placeholder or a second "%s", which one argument cannot fill,
// comes back as it is: a translation's slip shows, it never breaks a line.
QString FillPlaceholder(const QString &text, const QString &argument);
