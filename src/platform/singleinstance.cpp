// SPDX-License-Identifier: GPL-3.0-or-later
#include "singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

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
constexpr size_t MaxClients = 8; // a request is one short line; more at once are dropped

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

TSingleInstance::TSingleInstance(QString name, QString runtimeFolder, QObject *parent)
    : QObject(parent), Name(std::move(name)), RuntimeFolder(std::move(runtimeFolder)) {}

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
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadClient(fd); });
    Clients.emplace(fd, std::move(notifier));
  }
}

void TSingleInstance::ReadClient(int fd) {
  char bytes[64];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  if (got < 0 && (errno == EAGAIN || errno == EINTR))
    return;
  const bool show = got > 0 && QByteArray::fromRawData(bytes, got).contains("show");
  DropClient(fd); // one request per connection
  if (show && OnShowRequest)
    OnShowRequest();
}

void TSingleInstance::DropClient(int fd) {
  const auto it = Clients.find(fd);
  if (it == Clients.end())
    return;
  it->second->setEnabled(false);
  it->second.release()->deleteLater(); // the notifier may be signalling right now
  Clients.erase(it);
  ::close(fd);
}

bool TSingleInstance::AskFirstToShow(int timeoutMs) {
  sockaddr_un address;
  if (!SocketAddress(SocketPath(), address))
    return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool sent = false;
  if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
    pollfd writable{fd, POLLOUT, 0};
    if (::poll(&writable, 1, timeoutMs) == 1)
      sent = ::send(fd, ShowRequest, sizeof ShowRequest - 1, MSG_NOSIGNAL) == sizeof ShowRequest - 1;
  }
  ::close(fd);
  return sent;
}
