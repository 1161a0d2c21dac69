// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How a program names itself to the desktop: `name` (one word: the class
// of its X11 windows, its tray item's id), the name people read, and its
// menu entry (`appId`, the desktop file's name without ".desktop"), with
// the icon of that name built into the program on every window.
void NameProgram(const QString &name, const QString &displayName, const QString &appId);

// The chat program's and Glossmith's.
void NameChatProgram();
void NameGlossmith();
