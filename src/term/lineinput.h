// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <optional>

// Lines of text from a file descriptor (standard input), handed over as
// they arrive; at the end of input `OnEnd` runs once.
class TLineInput : public QObject {
  Q_OBJECT

public:
  explicit TLineInput(int fd, QObject *parent = nullptr);

  std::function<void(const QString &line)> OnLine;
  std::function<void()> OnEnd;

  // Waits for one whole line (for a prompt); nullopt at the end of input.
  std::optional<QString> ReadLineBlocking();
  bool IsTerminal() const;

private:
  bool ReadMore(); // false at the end of input
  std::optional<QString> TakeLine();
  void Readable();

  int Fd;
  QSocketNotifier Notifier;
  QByteArray Buffer;
  bool Ended = false;
};
