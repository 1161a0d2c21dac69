// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder that holds the program's data (Language/, Sounds/, the
// translation template), ending in "/": the folder of the program file in a
// build tree, <prefix>/share/quillochat/ once installed.
QString ProgramFolder();

// The same rule for a given program folder, for tests.
QString ProgramFolderFor(const QString &applicationDir);
