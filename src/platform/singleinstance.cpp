#include "singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr char ShowRequest[] = "show\n";
}

TSingleInstance::TSingleInstance(QString name, QString runtimeFolder, QObject *parent)
    : QObject(parent), Name(std::move(name)), RuntimeFolder(std::move(runtimeFolder)) {}

TSingleInstance::~TSingleInstance() {
  if (Server) {
    Server->close();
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
  // We hold the lock: a socket left behind is a crashed copy's.
  QFile::remove(SocketPath());
  Server = std::make_unique<QLocalServer>();
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  Server->listen(SocketPath());
  connect(Server.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *client = Server->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->readAll().contains("show") && OnShowRequest)
          OnShowRequest();
        client->disconnectFromServer();
      });
    }
  });
  return true;
}

bool TSingleInstance::AskFirstToShow(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs))
    return false;
  socket.write(ShowRequest);
  const bool sent = socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return sent;
}
