// SPDX-License-Identifier: GPL-3.0-or-later
#include "lineinput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

TLineInput::TLineInput(int fd, QObject *parent) : QObject(parent), Fd(fd), Notifier(fd, QSocketNotifier::Read) {
  connect(&Notifier, &QSocketNotifier::activated, this, &TLineInput::Readable);
}

bool TLineInput::IsTerminal() const { return ::isatty(Fd) == 1; }

// Makes one successful read at most, so a call on a readable descriptor takes what is there
// without waiting for more. A signal restarts the read; end of input and errors both give false.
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
  // Decoding waits for the whole line, so a UTF-8 character split between two reads stays intact.
  QByteArray line = Buffer.left(end);
  Buffer.remove(0, end + 1);
  if (line.endsWith('\r'))
    line.chop(1);
  return QString::fromUtf8(line);
}

void TLineInput::Readable() {
  if (Ended)
    return;
  const bool more = ReadMore();
  while (const auto line = TakeLine()) {
    if (OnLine)
      OnLine(*line);
  }
  if (!more) {
    Ended = true;
    // At end of input the descriptor stays readable, and the notifier would keep firing.
    Notifier.setEnabled(false);
    if (!Buffer.isEmpty() && OnLine) // a last line without its line end
      OnLine(QString::fromUtf8(std::exchange(Buffer, {})));
    if (OnEnd)
      OnEnd();
  }
}

std::optional<QString> TLineInput::ReadLineBlocking() {
  while (true) {
    // Lines already buffered go out before another read can block.
    if (auto line = TakeLine())
      return line;
    if (Ended || !ReadMore())
      return std::nullopt;
  }
}
