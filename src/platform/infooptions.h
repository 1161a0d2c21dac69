// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>
#include <optional>
#include <string>

// "major.minor build N" of a version "major.minor.patch.build", the form
// the about box and "--version" show (a missing build number reads as 0).
QString VersionText(const QString &version);

// What a window program says for "--help" and "--version".
struct TProgramInfo {
  std::string Version; // the whole line "--version" prints
  std::string Help;    // the text "--help" prints
};

// "<title> version <major.minor build N>" of this build, and `help`.
TProgramInfo ProgramInfo(const std::string &title, const char *help);

// Looks through the arguments for "-h"/"--help" and "--version" (the
// first one found wins) and prints the matching text to `out`. Returns the
// exit status when the program should end there, and nothing when it
// should go on. Runs before the program opens a window, so that both
// work without a display.
std::optional<int> HandleInfoOptions(int argc, const char *const *argv, const TProgramInfo &info, std::FILE *out);
