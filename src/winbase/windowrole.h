// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct QMetaObject;

// Makes the windows of a QWidget class read as windows ("frame") by a
// screen reader. Qt gives a plain QWidget shown as a window the role of a
// mere filler, which a screen reader does not announce as a window when it
// opens or takes the focus; dialogs and main windows are read right as
// they are. Once for each class, before its first window shows.
void ReadAsWindow(const QMetaObject &windowClass);
