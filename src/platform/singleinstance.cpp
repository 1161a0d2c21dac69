// SPDX-License-Identifier: GPL-3.0-or-later
#include "singleinstance.h"

#include "activationtoken.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr char ShowRequest[] = "show\n";
// A request line at most, with the token in it.
constexpr int MaxRequestBytes = 512;
constexpr char ToggleRequest[] = "toggle\n";

// Waits for `events` on `fd` until `deadline`; false when the time ran out.
bool WaitFor(int fd, short events, const QDeadlineTimer &deadline) {
  while (true) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
    if (ready > 0)
      return true;
    if (ready == 0 || errno != EINTR)
      return false;
  }
}
constexpr size_t MaxClients = 8; // a request is one short line; more at once are dropped
constexpr int SilenceMs = 1000;  // a later copy sends its line as soon as it is connected

// The address of a socket path; false when the path is too long for one.
bool SocketAddress(const QString &path, sockaddr_un &address) {
  const QByteArray name = QFile::encodeName(path);
  address = {};
  address.sun_family = AF_UNIX;
  if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
    return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return true;
}

} // namespace

TSingleInstance::TSingleInstance(QString name, QString runtimeFolder, std::function<QByteArray()> state,
                                 QObject *parent)
    : QObject(parent), Name(std::move(name)), RuntimeFolder(std::move(runtimeFolder)), State(std::move(state)) {}

TSingleInstance::~TSingleInstance() {
  while (!Clients.empty())
    DropClient(Clients.begin()->first);
  if (ServerFd >= 0) {
    ServerNotifier.reset();
    ::close(ServerFd);
    QFile::remove(SocketPath());
  }
  if (LockFd >= 0)
    ::close(LockFd); // releases the lock
}

QString TSingleInstance::Folder() const {
  const QString base =
      RuntimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : RuntimeFolder;
  return base + u'/' + Name;
}

QString TSingleInstance::SocketPath() const { return Folder() + u"/instance.socket"_s; }
QString TSingleInstance::LockPath() const { return Folder() + u"/instance.lock"_s; }

bool TSingleInstance::Acquire() {
  // A folder only the user may enter: nobody else can reach the socket.
  QDir().mkpath(Folder());
  QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  LockFd = ::open(QFile::encodeName(LockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (LockFd < 0)
    return true; // no way to tell: run rather than refuse to start
  if (::flock(LockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(LockFd);
    LockFd = -1;
    return false;
  }
  Listen();
  return true;
}

void TSingleInstance::Listen() {
  // We hold the lock: a socket left behind is a crashed copy's.
  sockaddr_un address;
  if (!SocketAddress(SocketPath(), address))
    return;
  QFile::remove(SocketPath());
  ServerFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (ServerFd < 0)
    return;
  if (::bind(ServerFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(ServerFd, 4) != 0) {
    ::close(ServerFd);
    ServerFd = -1;
    return;
  }
  ::chmod(address.sun_path, 0600);
  ServerNotifier = std::make_unique<QSocketNotifier>(ServerFd, QSocketNotifier::Read);
  connect(ServerNotifier.get(), &QSocketNotifier::activated, this, &TSingleInstance::AcceptClients);
}

void TSingleInstance::AcceptClients() {
  while (true) {
    const int fd = ::accept4(ServerFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
      return;
    if (Clients.size() >= MaxClients) {
      ::close(fd);
      continue;
    }
    TClient client{std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read), std::make_unique<QTimer>()};
    connect(client.Notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadClient(fd); });
    client.Silence->setSingleShot(true);
    connect(client.Silence.get(), &QTimer::timeout, this, [this, fd] { DropClient(fd); });
    client.Silence->start(SilenceMs);
    Clients.emplace(fd, std::move(client));
  }
}

void TSingleInstance::ReadClient(int fd) {
  char bytes[MaxRequestBytes];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  if (got < 0 && (errno == EAGAIN || errno == EINTR))
    return;
  const QByteArray line = got > 0 ? QByteArray(bytes, got).split('\n').constFirst().trimmed() : QByteArray();
  const QByteArray request = line.split(' ').constFirst();
  QByteArray token = line.mid(request.size()).trimmed();
  if (!IsActivationToken(token))
    token.clear();
  // Older copies send "show" alone and only look for an answer.
  if (request == "show")
    Q_EMIT ShowRequested(token);
  else if (request == "toggle")
    Q_EMIT ToggleRequested(token);
  if (request == "show" || request == "toggle") {
    // The later copy waits for this answer to know we are alive; the
    // request has been carried out, so the state is the new one.
    QByteArray answer = "ok";
    if (State)
      answer += ' ' + State();
    answer += '\n';
    (void)::send(fd, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  DropClient(fd); // one request per connection
}

void TSingleInstance::DropClient(int fd) {
  const auto it = Clients.find(fd);
  if (it == Clients.end())
    return;
  it->second.Notifier->setEnabled(false);
  it->second.Silence->stop();
  // Either may be signalling right now.
  it->second.Notifier.release()->deleteLater();
  it->second.Silence.release()->deleteLater();
  Clients.erase(it);
  ::close(fd);
}

TSingleInstance::TAnswer TSingleInstance::AskFirst(TRequest request, int timeoutMs, QByteArray *state,
                                                   const QByteArray &activationToken) {
  QByteArray line = request == TRequest::Toggle ? QByteArray(ToggleRequest) : QByteArray(ShowRequest);
  if (!activationToken.isEmpty() && IsActivationToken(activationToken))
    line.insert(line.size() - 1, ' ' + activationToken);
  sockaddr_un address;
  if (!SocketAddress(SocketPath(), address))
    return TAnswer::NoCopy;
  // Nothing here blocks: a stopped or hung first copy accepts nobody, and
  // a blocking connect would wait for it forever once its queue is full.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return TAnswer::NoCopy;
  const QDeadlineTimer deadline(timeoutMs);
  const auto answer = [&]() -> TAnswer {
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
      if (errno == EINPROGRESS) {
        if (!WaitFor(fd, POLLOUT, deadline))
          return TAnswer::Hung;
        break;
      }
      if (errno != EAGAIN && errno != EINTR)
        return TAnswer::NoCopy; // no socket, or nobody behind it
      // The first copy's queue is full: it may be busy, or stopped.
      if (deadline.hasExpired())
        return TAnswer::Hung;
      QThread::msleep(20);
    }
    if (!WaitFor(fd, POLLOUT, deadline) ||
        ::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL) != line.size())
      return TAnswer::Hung;
    // Its answer, or its closing the connection (a copy that answers
    // nothing has read the request all the same).
    if (!WaitFor(fd, POLLIN, deadline))
      return TAnswer::Hung;
    char reply[64];
    const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
    if (got < 0)
      return TAnswer::Hung;
    const QByteArray words = QByteArray(reply, got).trimmed();
    if (state && words.startsWith("ok "))
      *state = words.mid(3);
    return TAnswer::Shown;
  }();
  ::close(fd);
  return answer;
}
