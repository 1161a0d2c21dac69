// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Starting with the user's desktop session: an XDG autostart entry named
// after the program that runs it with "/minimized".
// `configRoot` empty means $XDG_CONFIG_HOME (default ~/.config).
QString AutorunEntryPath(const QString &configRoot = {});
bool EnableAutorun(const QString &programPath, const QString &configRoot = {});
// A missing entry is no error.
bool DisableAutorun(const QString &configRoot = {});
bool IsAutorunEnabled(const QString &configRoot = {});

// The program path quoted for an Exec line of a desktop entry.
QString QuoteForExec(const QString &path);
