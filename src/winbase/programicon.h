// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// A program's own icon in the sizes it is drawn in (16 to 128 pixels),
// from the pictures built into the program under ":/icons/<size>/<id>.png"
// (the same files the package installs for the desktop): docks, task
// switchers and title bars take the size they need.
QIcon ProgramIcon(const QString &appId);
