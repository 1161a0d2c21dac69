// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <optional>

// Lines of text from a file descriptor (standard input), handed over as
// they arrive; at the end of input InputEnded is told once. On a terminal the
// line is edited with GNU Readline (editing keys, history), and output
// written between SuspendLine and RestoreLine appears above the line
// being typed instead of inside it.
class TLineInput : public QObject {
  Q_OBJECT

public:
  // `interactive`: edit lines on the terminal (when fd and standard output
  // are terminals); otherwise lines are read as they come.
  TLineInput(int fd, bool interactive, QObject *parent = nullptr);
  // Standard input.
  static constexpr int StandardInput = 0;
  ~TLineInput() override;

  // The next line answers a question: `prompt` is shown before it (on a
  // terminal in place of the usual prompt, until EndQuestion).
  void Ask(const QString &prompt);
  void EndQuestion();
  // The usual prompt on a terminal ("> " until set).
  void SetPrompt(const QString &prompt);
  bool IsTerminal() const;
  bool IsEditing() const { return Editing; }

  // Output is about to be written: the line being typed steps aside.
  void SuspendLine();
  // ... and comes back, as it was, below the output.
  void RestoreLine();

Q_SIGNALS:
  void LineEntered(const QString &line);
  void InputEnded();

private:
  bool ReadMore(); // false at the end of input
  std::optional<QString> TakeLine();
  void Readable();
  void StartEditing();
  void StopEditing();
  void EditedLine(char *line);

  int Fd;
  QSocketNotifier Notifier;
  QByteArray Buffer;
  bool Ended = false;
  bool Editing = false;
  bool Accepting = false; // in the handler of a line just typed
  int Suspended = 0;
  QByteArray SavedText;
  int SavedPoint = 0;
  QByteArray Question; // the prompt while a question is open
  QByteArray Prompt = "> ";
};
