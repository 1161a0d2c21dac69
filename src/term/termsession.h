// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatsession.h"
#include "config.h"
#include "langcontrol.h"
#include "lineinput.h"
#include "signalwatcher.h"
#include "termfrontend.h"

#include <QObject>
#include <QSocketNotifier>

#include <deque>
#include <memory>

struct TTermOptions;

// One run of quillo-term: the chat engine on the UDP socket, fed from
// standard input, writing to standard output.
class TTermSession : public QObject {
  Q_OBJECT

public:
  TTermSession(const TTermOptions &options, QObject *parent = nullptr);
  ~TTermSession() override;

  // Opens the socket and starts the registration; false (with a message
  // on standard error) when the chat socket cannot be opened.
  bool Start();
  // Leaves the chat and ends the event loop with `status`.
  void Leave(int status);

  static constexpr int ExitNickTaken = 3;
  static constexpr int ExitNotSent = 4;    // --send: the message did not go
  static constexpr int ExitUnsendable = 5; // --send: the code page cannot carry the text

private:
  // The characters of `text` that the code page cannot carry, each once.
  QString Unsendable(const QString &text);
  struct TInput {
    enum Kind { Public, Private, Quit } What;
    QString Text;
  };
  void InputLine(const QString &line);
  void Drain();
  // A nick clash: another nick from the terminal, or the end.
  void AskForNick(const QString &warning);
  void AnswerNick(const QString &line);
  void PrintContacts();
  void Ignore(const QString &nick, bool ignore);
  // "/q Nick": plain lines go to Nick alone; "/q" alone: to everybody again.
  void Query(const QString &nick);
  // A plain line: to everybody, or to the person of "/q".
  void QueueText(const QString &text);
  // Whether a private text names a present contact; says what is wrong if not.
  bool CanSendPrivately(const QString &text);

  QString ProgramFolder;
  TConfig Config;
  TLangControl Lang;
  TChatSession Session;
  std::unique_ptr<TLineInput> Input; // none with --send
  TTermFrontEnd FrontEnd;
  bool OneMessage = false;        // --send
  bool ReplaceUnsendable = false; // --replace-unsendable
  bool NotSent = false;           // --send: refused, or an error line came
  int ErrorsBeforeSending = 0;
  std::unique_ptr<TSignalWatcher> Signals;
  std::deque<TInput> Queue;
  bool InputEnded = false;
  bool AskingNick = false;
  QString HintedWord; // "help" or "?" once, with a hint instead of sending it
  QString QueryNick;  // whom plain lines go to (empty: everybody)
  bool Leaving = false;
  int PendingLeave = -1; // a leave waiting for a message that is going out
};
