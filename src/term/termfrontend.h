// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend.h"

#include <QString>

#include <cstdio>
#include <functional>

// The chat engine's console on a terminal: console lines on standard
// output, the chat state and prompts on standard error. A terminal is
// always "in view": nothing here blinks, pops up or plays.
class TTermFrontEnd : public IConsoleView {
public:
  TTermFrontEnd(std::FILE *out, std::FILE *err) : Out(out), Err(err) {}

  // The text of string 111 ("Network error!") for error lines.
  std::function<QString()> NetworkErrorText;
  // The mark of a private message line (the chat's "(private)").
  std::function<QString()> PrivateMark;
  // Around every line written: the input line the user is typing steps
  // aside and comes back below it.
  std::function<void()> BeforeOutput, AfterOutput;

  void WriteLine(const TConsoleLine &line) override;

  void Write(std::FILE *stream, const QString &text);
  void Line(const QString &text);   // a line on standard output
  void Status(const QString &text); // a line on standard error

private:
  std::FILE *Out;
  std::FILE *Err;
};
