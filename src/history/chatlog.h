// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

class TCodePage;

// The automatic message history: one plain-text file in the wire code
// page, a line per message ("[time] <nick> text") and a marker line at the
// start and end of each run, kept under a size limit by dropping the
// oldest lines in place.
class TChatLog : public QObject {
  Q_OBJECT

public:
  using TClock = std::function<QDateTime()>;

  explicit TChatLog(const TCodePage &codePage, TClock now = {});
  ~TChatLog() override;

  // Switching on opens (or creates) the file; history stays off when that fails.
  void SetEnabled(bool on);
  bool LogEnabled() const { return Enabled; }
  // Taken when the file is next opened.
  // A leading "~" is the home folder, as in a shell.
  void SetLogFileName(const QString &path);
  const QString &LogFileName() const { return FileName; }
  // In units of 1024 bytes; 0 for no limit.
  void SetSizeLimitKb(int limit) { SizeLimitKb = limit; }

  // "<short date> <long time> <text>", and an empty line after it when asked.
  void LogMarker(const QString &text, bool withEmptyLine);
  // "[time] <nick> text"; nick and text are 8-bit code page text, as received.
  void LogMessage(QByteArrayView nick, QByteArrayView text);
  // A private message, "[time] <nick> mark text" as received, or
  // "[time] <nick> mark Bob: text" as sent to Bob; `mark` is the language's
  // word for a private message, `text` code page text.
  void LogPrivateMessage(QByteArrayView nick, const QString &mark, const QString &recipient, QByteArrayView text);

  // Between Hold and Release lines are collected and written at once, as
  // one write (a burst of messages costs one write, not one per line).
  void Hold() { Holding = true; }
  void Release();

Q_SIGNALS:
  // Once, after the first line of the run has been written.
  void FirstLineWritten();
  // A line could not be written (a full disk): the file, and the system's
  // reason. Told once until a line is written again; a line that failed
  // leaves nothing of itself in the file, and the next one tries again.
  void WriteFailed(const QString &file, const QString &reason);

public:
  // QuilloChat.history in the user's documents folder.
  static QString DefaultHistoryFileName();
  // What is wrong with a history file name: a text id (none when the file
  // exists and can be written, or can be created, and is removed again)
  // and what fills its "%s".
  struct TNameProblem {
    int TextId = -1;
    QString Argument;
  };
  static TNameProblem HistoryFileNameProblem(const QString &path);
  static bool IsUsableHistoryFileName(const QString &path) { return HistoryFileNameProblem(path).TextId < 0; }

  // Drops whole lines from the top of `path` while it is at or above
  // `limitKb` KB: size / 1280 lines at a time, moving the rest to the front
  // of the file. False when the file could not be rewritten (it is left
  // as it was).
  static bool TrimFile(const QString &path, int limitKb);

private:
  bool OpenFile();
  void CloseFile();
  void WriteLine(const QByteArray &line);
  void WriteBytes(const QByteArray &lines);

  const TCodePage &CodePage;
  QString OpenName; // the name the open file was opened by
  TClock Now;
  QFile File;
  QString FileName;
  int SizeLimitKb = 0;
  bool Enabled = false;
  bool FirstLinePending = true;
  bool Failing = false; // the last line could not be written
  bool Holding = false;
  QByteArray Held;
};
