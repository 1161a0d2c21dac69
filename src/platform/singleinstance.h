// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

// One copy of the program per user and session. The first copy holds a
// lock file and listens on a user-only local socket beside it, in the
// session's runtime folder; a later copy finds the lock taken, asks the
// first copy (through the socket) to show itself, or to toggle its window
// as the hotkey does, and ends. A request is one line ("show", "toggle"),
// with the activation token the later copy was started with, if any, after
// a space; the answer is "ok", then the first copy's state when it tells one. The lock goes
// with the process, so a crashed copy never blocks the next start, and a
// later copy never listens, so it can never take the socket away.
class TSingleInstance : public QObject {
  Q_OBJECT

public:
  // `runtimeFolder` empty: $XDG_RUNTIME_DIR (Qt's runtime location).
  // `state`: the first copy's state, told in every answer (a word such as
  // "shown"; empty: none).
  explicit TSingleInstance(QString name, QString runtimeFolder = {}, std::function<QByteArray()> state = {},
                           QObject *parent = nullptr);
  ~TSingleInstance() override;

  // True for the first copy (which then listens); false for a later one.
  bool Acquire();
  enum class TAnswer {
    Shown,  // the first copy took the request
    NoCopy, // nobody listens (no socket, or nobody behind it)
    Hung,   // a copy is there but did not answer within the time: stopped or hung
  };
  enum class TRequest { Show, Toggle };
  // A later copy: asks the first one and waits at most `timeoutMs` for its
  // answer; it never blocks longer, whatever the first copy does. `state`
  // receives what the first copy told of itself after the request.
  // `activationToken`: the desktop's token for the start (Wayland's
  // XDG_ACTIVATION_TOKEN), which lets the first copy take the focus.
  TAnswer AskFirst(TRequest request, int timeoutMs = 2000, QByteArray *state = nullptr,
                   const QByteArray &activationToken = {});
  TAnswer AskFirstToShow(int timeoutMs = 2000) { return AskFirst(TRequest::Show, timeoutMs); }

  QString SocketPath() const;

Q_SIGNALS:
  // The first copy: a later one asked it to show itself, handing over the
  // activation token it was started with (empty: none).
  void ShowRequested(const QByteArray &activationToken);
  // The first copy: asked to do what the hotkey does.
  void ToggleRequested(const QByteArray &activationToken);

public:
  QString LockPath() const;

private:
  QString Folder() const;
  void Listen();
  void AcceptClients();
  void ReadClient(int fd);
  void DropClient(int fd);

  QString Name;
  QString RuntimeFolder;
  std::function<QByteArray()> State;
  int LockFd = -1;
  int ServerFd = -1;
  std::unique_ptr<QSocketNotifier> ServerNotifier;
  // A connection says its line at once; one that stays silent is dropped
  // after SilenceMs, so that idle connections cannot fill the places.
  struct TClient {
    std::unique_ptr<QSocketNotifier> Notifier;
    std::unique_ptr<QTimer> Silence;
  };
  std::map<int, TClient> Clients; // by descriptor
};
