// SPDX-License-Identifier: GPL-3.0-or-later
#include "lineinput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

namespace {

// Readline's callback interface knows no context: the one editing input.
TLineInput *EditingInput = nullptr;

} // namespace

TLineInput::TLineInput(int fd, bool interactive, QObject *parent)
    : QObject(parent), Fd(fd), Notifier(fd, QSocketNotifier::Read) {
  connect(&Notifier, &QSocketNotifier::activated, this, &TLineInput::Readable);
  if (interactive && IsTerminal() && ::isatty(STDOUT_FILENO) == 1 && !EditingInput)
    StartEditing();
}

TLineInput::~TLineInput() { StopEditing(); }

bool TLineInput::IsTerminal() const { return ::isatty(Fd) == 1; }

void TLineInput::StartEditing() {
  EditingInput = this;
  Editing = true;
  rl_instream = ::fdopen(::dup(Fd), "r");
  rl_catch_signals = 0; // the program's own watcher takes SIGINT and SIGTERM
  rl_catch_sigwinch = 1;
  rl_callback_handler_install(Prompt.constData(), [](char *line) { EditingInput->EditedLine(line); });
}

void TLineInput::StopEditing() {
  if (!Editing)
    return;
  rl_callback_handler_remove(); // gives the terminal its settings back
  Editing = false;
  EditingInput = nullptr;
  if (rl_instream) {
    std::fclose(rl_instream);
    rl_instream = nullptr;
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void TLineInput::EditedLine(char *line) {
  if (!line) { // Ctrl+D on an empty line: the end of input
    Ended = true;
    Notifier.setEnabled(false);
    StopEditing();
    Q_EMIT InputEnded();
    return;
  }
  const QString text = QString::fromUtf8(line);
  if (*line)
    add_history(line);
  std::free(line);
  // Readline has echoed the line and moved to a fresh one; it shows the
  // prompt again when this returns. What the line's handler writes goes
  // straight there: stepping the line aside now would put the accepted
  // text back on the screen, in front of the next prompt.
  Accepting = true;
  Q_EMIT LineEntered(text);
  Accepting = false;
}

void TLineInput::SuspendLine() {
  if (!Editing || Accepting || Suspended++ > 0)
    return;
  SavedPoint = rl_point;
  SavedText = QByteArray(rl_line_buffer, rl_end);
  rl_save_prompt();
  rl_replace_line("", 0);
  rl_redisplay();
}

void TLineInput::RestoreLine() {
  if (!Editing || Accepting || Suspended == 0 || --Suspended > 0)
    return;
  rl_restore_prompt();
  rl_replace_line(SavedText.constData(), 0);
  rl_point = SavedPoint;
  rl_redisplay();
}

bool TLineInput::ReadMore() {
  char chunk[4096];
  ssize_t n;
  do {
    n = ::read(Fd, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  if (n <= 0)
    return false;
  Buffer.append(chunk, n);
  return true;
}

std::optional<QString> TLineInput::TakeLine() {
  const qsizetype end = Buffer.indexOf('\n');
  if (end < 0)
    return std::nullopt;
  QByteArray line = Buffer.left(end);
  Buffer.remove(0, end + 1);
  if (line.endsWith('\r'))
    line.chop(1);
  return QString::fromUtf8(line);
}

void TLineInput::Readable() {
  if (Ended)
    return;
  if (Editing) {
    rl_callback_read_char();
    return;
  }
  const bool more = ReadMore();
  while (const auto line = TakeLine()) {
    Q_EMIT LineEntered(*line);
  }
  if (!more) {
    Ended = true;
    Notifier.setEnabled(false);
    if (!Buffer.isEmpty()) // a last line without its line end
      Q_EMIT LineEntered(QString::fromUtf8(std::exchange(Buffer, {})));
    Q_EMIT InputEnded();
  }
}

void TLineInput::Ask(const QString &prompt) {
  Question = prompt.toUtf8();
  if (Editing) {
    rl_set_prompt(Question.constData());
    if (!Accepting) // else readline shows it after the handler
      rl_forced_update_display();
    return;
  }
  std::fputs(Question.constData(), stderr);
  std::fflush(stderr);
}

void TLineInput::EndQuestion() {
  if (Question.isEmpty())
    return;
  Question.clear();
  if (Editing)
    rl_set_prompt(Prompt.constData());
}

void TLineInput::SetPrompt(const QString &prompt) {
  Prompt = prompt.toUtf8();
  if (!Editing || !Question.isEmpty())
    return;
  rl_set_prompt(Prompt.constData());
  if (!Accepting) // else readline shows it after the handler
    rl_forced_update_display();
}
