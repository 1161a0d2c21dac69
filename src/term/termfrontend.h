// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"

#include <QString>

#include <cstdio>

class TLangControl;
class TLineInput;

// The chat engine's console on a terminal: console lines on standard
// output, the chat state and prompts on standard error. A terminal is
// always "in view": nothing here blinks, pops up or plays. A quiet one
// (for cron) writes only error lines, problems and answers to commands.
class TTermFrontEnd : public IConsoleView {
public:
  // `lang` gives the texts of error lines and the private mark (English
  // without it); the line the user is typing on `input`, if any, steps
  // aside for every line written and comes back below it.
  TTermFrontEnd(std::FILE *out, std::FILE *err, const TLangControl *lang = nullptr, TLineInput *input = nullptr)
      : Out(out), Err(err), Lang(lang), Input(input) {}

  void WriteLine(const TConsoleLine &line) override;

  void SetQuiet(bool quiet) { Quiet = quiet; }

  void Write(std::FILE *stream, const QString &text);
  void Line(const QString &text);    // a line on standard output
  void Answer(const QString &text);  // ... that answers a command, even when quiet
  void Status(const QString &text);  // a line on standard error
  void Problem(const QString &text); // ... that says what went wrong, even when quiet
  // How many error lines were written so far.
  int ErrorLines() const { return Errors; }

private:
  QString Text(int id) const;

  std::FILE *Out;
  std::FILE *Err;
  const TLangControl *Lang;
  TLineInput *Input;
  int Errors = 0;
  bool Quiet = false;
};
