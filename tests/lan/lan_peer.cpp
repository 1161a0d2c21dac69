// SPDX-License-Identifier: GPL-3.0-or-later
// One simulated chat host for the LAN tests. Run inside a network
// namespace; it opens the chat transport and reports on stdout:
//   READY <wire port>        the socket is open
//   RECV <type> <nick> <len> a datagram was handled
//   ERROR <errno>            a receive failed
//   MSG <type> <nick> <recipient> <hex> a message, its whole record
// Commands on stdin: "send <nick>" broadcasts an entering datagram,
// "whisper <to> <text>" a private message from --nick, "quit" ends. With
// --nick it answers roll calls, as a chat's copy does. With --raw <size>
// it instead sends one datagram of that many zero bytes to the chat port
// and exits.
#include "netinterfaces.h"
#include "receivenotifier.h"
#include "udptransport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int SendRaw(uint32_t to, uint16_t wirePort, int size) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(wirePort);
  a.sin_addr.s_addr = to;
  const QByteArray bytes(size, '\0');
  const bool ok =
      ::sendto(fd, bytes.constData(), static_cast<size_t>(size), 0, reinterpret_cast<sockaddr *>(&a), sizeof a) == size;
  ::close(fd);
  return ok ? 0 : 1;
}

void Say(const QByteArray &line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOptions({{u"run-port"_s, u"udp_port setting"_s, u"n"_s},
                     {u"broadcast"_s, u"broadcast_ip setting"_s, u"ip"_s},
                     {u"raw"_s, u"send one datagram of this size and exit"_s, u"bytes"_s},
                     {u"nick"_s, u"the nick that answers roll calls and whispers"_s, u"nick"_s}});
  parser.process(app);

  const int32_t runPort = parser.value(u"run-port"_s).toInt();
  QString broadcast = parser.value(u"broadcast"_s);
  TNetInterfaceInfoList adapters;
  adapters.RefreshUsable();
  const uint32_t destination = ChooseDestinations(broadcast, adapters).front();
  if (parser.isSet(u"raw"_s))
    return SendRaw(destination, TUdpTransport::WirePort(runPort), parser.value(u"raw"_s).toInt());

  const QByteArray nick = parser.value(u"nick"_s).toLatin1();
  TUdpTransport transport;
  transport.SetRunPort(runPort);
  transport.SetDestination(destination);
  const auto send = [&transport](const TChatDatagram &d) {
    int sendError = 0;
    if (!transport.SendDatagram(d, sendError))
      Say("SENDFAIL " + QByteArray::number(sendError));
  };
  TReceiveNotifier receiver(transport, [&](const TReceivedDatagram &r) {
    if (r.Error != 0) {
      Say("ERROR " + QByteArray::number(r.Error));
      return;
    }
    const uint8_t type = GetMsgType(r.Datagram);
    Say("RECV " + QByteArray::number(type) + ' ' + GetNick(r.Datagram) + ' ' + QByteArray::number(r.Length));
    if (type == dtPublicMsg || type == dtPrivateMsg) {
      const QByteArray record(reinterpret_cast<const char *>(r.Datagram.Bytes.data()), r.Length);
      Say("MSG " + QByteArray::number(type) + ' ' + GetNick(r.Datagram) + ' ' + GetRecipient(r.Datagram) + ' ' +
          record.toHex());
    }
    if (type == dtQueryUpdate && !nick.isEmpty())
      send(MakeCommand(dtUpdateReply, nick, 0));
  });
  int error = 0;
  if (!transport.OpenSocket(error)) {
    Say("OPENFAIL " + QByteArray::number(error));
    return 1;
  }
  receiver.Resume();
  Say("READY " + QByteArray::number(TUdpTransport::WirePort(runPort)));

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char line[256] = {};
    const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
      QCoreApplication::quit();
      return;
    }
    for (const QByteArray &command : QByteArray(line, n).split('\n')) {
      if (command.startsWith("send ")) {
        send(MakeCommand(dtEnter, command.mid(5), 0));
      } else if (command.startsWith("whisper ")) {
        const QList<QByteArray> words = command.mid(8).split(' ');
        const QByteArray text = command.mid(8 + words.value(0).size() + 1);
        send(MakeMessage(dtPrivateMsg, {nick, 0, 0, false, false, words.value(0)}, text, false));
      } else if (command == "quit") {
        QCoreApplication::quit();
      }
    }
  });
  QTimer::singleShot(30000, &app, &QCoreApplication::quit); // never outlive a broken test
  return QCoreApplication::exec();
}
