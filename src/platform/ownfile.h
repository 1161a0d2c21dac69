// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

// Opens a file the program keeps writing to (the history) so that nobody
// else can choose where the writes land: a symbolic link that another user
// made is not followed (a link of the user's own is), a file that another
// user owns, or that is not a plain file, is refused, and the file is made
// (or, found readable by others, made again) readable by its owner alone.
// False, with the reason in `error`, where it cannot be opened so. `file`
// is opened unbuffered and closes the file with itself.
enum class TOwnFileMode { Append, ReadWrite };
bool OpenOwnFile(QFile &file, const QString &path, TOwnFileMode mode, QString *error = nullptr);
