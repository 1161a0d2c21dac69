// SPDX-License-Identifier: GPL-3.0-or-later
// The chat under a LAN's load, on a simulated LAN of network namespaces:
// the real chat window (in this process, moved into host 0's namespace, on
// an Xvfb of its own), quillo-term on host 2, and a scripted peer on host 1
// that plays a LAN of thousands (this program again, with --peer).
//
//  - roll calls answered by 1,000, 2,000 and 4,000 peers at once: names in
//    the list, when the list was complete after the last answer, the
//    longest main-thread stall meanwhile, and how long a roll call sent
//    right after waits for the chat's answer;
//  - with 2,000 contacts: what one more nick costs, and the memory before
//    and after four fills and clears of the list;
//  - steady public messages at 1,000, 5,000 and 10,000 a second for 5 s:
//    what reached the history of the window and of quillo-term, and the
//    window's CPU time per message;
//  - a burst of 20,000 messages: what reached the history, and the answer
//    to a roll call sent after it.
//
// The stall is measured from outside the main thread: another X client
// sends the window the window manager's _NET_WM_PING every 20 ms and times
// each reply, which Qt gives on its main thread.
//
// Needs root for the namespaces and Xvfb; says why and does nothing
// without them. The receive buffer is what a normal user gets.
#include "builtfiles.h"
#include "chatprogram.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "contactview.h"
#include "datagram.h"
#include "mainform.h"
#include "netns.h"
#include "xvfbserver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

constexpr char ChatNick[] = "bench";
constexpr char TermNick[] = "term";

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// ---- The scripted peer (runs in its own namespace) ----

struct TPeerSocket {
  int Fd = -1;
  sockaddr_in To{};
  uint32_t Own = 0;

  bool Send(const TChatDatagram &d) const {
    return ::sendto(Fd, d.Bytes.data(), static_cast<size_t>(WireLength(d)), 0, reinterpret_cast<const sockaddr *>(&To),
                    sizeof To) >= 0;
  }
  // The next datagram from another host within `ms`; false on time-out.
  bool Receive(TChatDatagram &d, int ms) const {
    const int64_t end = NowNs() + int64_t{ms} * 1'000'000;
    for (;;) {
      const int left = static_cast<int>((end - NowNs()) / 1'000'000);
      pollfd p{Fd, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) <= 0)
        return false;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      d = {};
      if (::recvfrom(Fd, d.Bytes.data(), DatagramSize, 0, reinterpret_cast<sockaddr *>(&from), &len) < 0)
        continue;
      if (from.sin_addr.s_addr != Own)
        return true;
    }
  }
  void Drain() const {
    TChatDatagram d;
    while (::recv(Fd, d.Bytes.data(), DatagramSize, MSG_DONTWAIT) >= 0) {
    }
  }
};

TChatDatagram Message(const std::string &nick, int n) {
  const QByteArray text = "m" + QByteArray::number(n);
  return MakeMessage(dtPublicMsg, {QByteArray::fromStdString(nick), 0, 0x008000, false, false, {}}, text, false);
}

void Say(const std::string &line) { std::cout << line << std::endl; }

int RunPeer(uint16_t port, const char *own, const char *broadcast) {
  TPeerSocket s;
  s.Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int on = 1;
  ::setsockopt(s.Fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (::bind(s.Fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
    Say("BINDFAIL");
    return 1;
  }
  s.To.sin_family = AF_INET;
  s.To.sin_port = htons(port);
  ::inet_pton(AF_INET, broadcast, &s.To.sin_addr);
  ::inet_pton(AF_INET, own, &s.Own);
  Say("READY");
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "enter") {
      std::string nick;
      in >> nick;
      s.Send(MakeCommand(dtEnter, QByteArrayView(nick.data(), static_cast<qsizetype>(nick.size())), 0));
      Say("OK");
    } else if (command == "answers") {
      int n = 0;
      in >> n;
      s.Drain();
      Say("WAITING");
      TChatDatagram d;
      bool asked = false;
      while (!asked && s.Receive(d, 10000))
        asked = GetMsgType(d) == dtQueryUpdate;
      int64_t last = 0;
      for (int i = 0; asked && i < n; ++i) {
        const QByteArray nick = "peer" + QByteArray::number(i).rightJustified(5, '0');
        s.Send(MakeCommand(dtUpdateReply, nick, static_cast<uint8_t>(i % 3)));
        last = NowNs();
      }
      Say("ANSWERED " + std::to_string(asked ? last : -1));
    } else if (command == "flood") {
      int rate = 0, seconds = 0;
      std::string nick;
      in >> rate >> seconds >> nick;
      const int perMs = std::max(1, rate / 1000);
      const int total = rate * seconds;
      timespec next{};
      clock_gettime(CLOCK_MONOTONIC, &next);
      int sent = 0;
      for (int i = 0; i < total;) {
        for (int k = 0; k < perMs && i < total; ++k, ++i)
          sent += s.Send(Message(nick, i)) ? 1 : 0;
        next.tv_nsec += 1'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
          next.tv_nsec -= 1'000'000'000;
          ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      }
      Say("SENT " + std::to_string(sent));
    } else if (command == "burst") {
      int n = 0;
      std::string nick;
      in >> n >> nick;
      int sent = 0;
      for (int i = 0; i < n; ++i)
        sent += s.Send(Message(nick, i)) ? 1 : 0;
      Say("SENT " + std::to_string(sent));
    } else if (command == "rollcall") {
      std::string nick;
      in >> nick;
      s.Drain();
      TChatDatagram call;
      SetMsgType(call, dtQueryUpdate);
      const int64_t start = NowNs();
      s.Send(call);
      TChatDatagram d;
      double ms = -1;
      while (s.Receive(d, 10000)) {
        if (GetMsgType(d) == dtUpdateReply && GetNick(d).toStdString() == nick) {
          ms = static_cast<double>(NowNs() - start) / 1e6;
          break;
        }
      }
      Say("ANSWER " + std::to_string(ms));
    } else if (command == "quit") {
      break;
    }
  }
  return 0;
}

// ---- The stall meter: an X client that pings the window ----

class TPinger {
public:
  bool Start(xcb_window_t target) {
    C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(C))
      return false;
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    Target = target;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(C, Root, XCB_CW_EVENT_MASK, &mask);
    Protocols = Atom("WM_PROTOCOLS");
    Ping = Atom("_NET_WM_PING");
    Thread = std::thread([this] { Run(); });
    return true;
  }
  ~TPinger() {
    Stop = true;
    if (Thread.joinable())
      Thread.join();
    if (C)
      xcb_disconnect(C);
  }
  // The longest wait for a reply among the pings sent in [from, to]; a
  // ping not answered by `to` counts until then.
  double MaxStallMs(int64_t from, int64_t to) {
    const std::lock_guard guard(Lock);
    int64_t worst = 0;
    for (const auto &[sent, replied] : Pings) {
      if (sent < from || sent > to)
        continue;
      worst = std::max(worst, (replied != 0 ? replied : to) - sent);
    }
    return static_cast<double>(worst) / 1e6;
  }

private:
  xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : 0;
    free(r);
    return atom;
  }
  void Run() {
    uint32_t seq = 0;
    int64_t next = NowNs();
    while (!Stop) {
      if (NowNs() >= next) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = Target;
        e.type = Protocols;
        e.data.data32[0] = Ping;
        e.data.data32[1] = seq;
        e.data.data32[2] = Target;
        {
          const std::lock_guard guard(Lock);
          Pings.push_back({NowNs(), 0});
        }
        xcb_send_event(C, 0, Target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
        xcb_flush(C);
        ++seq;
        next += 20'000'000;
      }
      pollfd p{xcb_get_file_descriptor(C), POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::max<int64_t>(1, (next - NowNs()) / 1'000'000)));
      while (xcb_generic_event_t *event = xcb_poll_for_event(C)) {
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
          const auto *m = reinterpret_cast<xcb_client_message_event_t *>(event);
          if (m->data.data32[0] == Ping && m->window == Root) {
            const std::lock_guard guard(Lock);
            if (m->data.data32[1] < Pings.size() && Pings[m->data.data32[1]].second == 0)
              Pings[m->data.data32[1]].second = NowNs();
          }
        }
        free(event);
      }
    }
  }

  xcb_connection_t *C = nullptr;
  xcb_window_t Root = 0, Target = 0;
  xcb_atom_t Protocols = 0, Ping = 0;
  std::thread Thread;
  std::atomic<bool> Stop{false};
  std::mutex Lock;
  std::vector<std::pair<int64_t, int64_t>> Pings;
};

// ---- The bench ----

// Talks to the peer without blocking this thread: the chat runs on it.
class TPeerLink {
public:
  explicit TPeerLink(QProcess &process) : P(process) { P.setReadChannel(QProcess::StandardOutput); }
  // Sends a command; runs events until a line starting with `reply`.
  QByteArray Ask(const QByteArray &command, const QByteArray &reply, int timeoutMs = 60000) {
    if (!command.isEmpty())
      P.write(command + '\n');
    QEventLoop loop;
    QByteArray found;
    const auto check = [&] {
      while (P.canReadLine()) {
        const QByteArray line = P.readLine().trimmed();
        if (line.startsWith(reply)) {
          found = line.mid(reply.size()).trimmed();
          loop.quit();
          return;
        }
      }
    };
    const QMetaObject::Connection c = QObject::connect(&P, &QProcess::readyReadStandardOutput, &loop, check);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check();
    if (found.isNull())
      loop.exec();
    QObject::disconnect(c);
    return found;
  }

private:
  QProcess &P;
};

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double RssMb() {
  QFile f(u"/proc/self/statm"_s);
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? static_cast<double>(fields[1].toLongLong() * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                           : 0;
}

int CountLines(const QString &file, const QByteArray &nick) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  return static_cast<int>(f.readAll().count("<" + nick + "> "));
}

bool EnterNamespace(const QString &name) {
  const int fd = ::open(("/run/netns/" + name.toStdString()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::setns(fd, CLONE_NEWNET) == 0;
  ::close(fd);
  return ok;
}

void SeedChat(const QString &home, const QString &nick, const QString &broadcast, uint16_t wirePort,
              const QString &history) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s), home + u"/.config"_s);
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  using namespace ChatCfg;
  config.SetStr(user_name, nick);
  config.SetBool(history_limited, false); // every line stays, to be counted
  config.SetBool(save_settings, true);
  config.SetBool(first_run, false);
  config.SetStr(broadcast_ip, broadcast);
  config.SetInt(udp_port, TUdpTransport::WirePort(wirePort));
  config.SetStr(wire_codepage, u"windows-1252"_s);
  config.SetBool(history_enabled, true);
  config.SetStr(history_file_name, history);
  config.SetInt(window_x, 0);
  config.SetInt(window_y, 0);
  config.SetInt(window_width, 800);
  config.SetInt(window_height, 600);
  config.SetInt(hot_key, 0);
  config.SaveAll();
}

struct TRollCall {
  int Listed = 0;
  double CompleteAfterLastMs = -1;
  double MaxStallMs = 0;
  double NextRollCallMs = -1;
};

TRollCall RollCall(TChatProgram &program, TPeerLink &peer, TPinger &pinger, int peers) {
  TRollCall r;
  auto &view = *program.Form().findChild<TContactView *>(u"lvClients"_s);
  if (peer.Ask("answers " + QByteArray::number(peers), "WAITING").isNull())
    return r;
  int64_t complete = 0;
  const QMetaObject::Connection c = QObject::connect(view.model(), &QAbstractItemModel::rowsInserted, &view, [&] {
    if (complete == 0 && view.count() >= peers)
      complete = NowNs();
  });
  const int64_t start = NowNs();
  program.Form().findChild<QAction *>(u"miUpdateClients"_s)->trigger();
  const int64_t last = peer.Ask({}, "ANSWERED ").toLongLong();
  RunEventsFor(1500); // the roll call's own second, and then some
  QObject::disconnect(c);
  r.Listed = view.count();
  if (complete != 0 && last > 0)
    r.CompleteAfterLastMs = static_cast<double>(complete - last) / 1e6;
  r.MaxStallMs = pinger.MaxStallMs(start, complete != 0 ? complete : NowNs());
  r.NextRollCallMs = peer.Ask("rollcall " + QByteArray(ChatNick), "ANSWER ").toDouble();
  return r;
}

int RunBench(const char *self, const std::string &only) {
  const bool burstOnly = !only.empty();
  if (::geteuid() != 0) {
    std::printf("flood_bench skipped: network namespaces need root\n");
    return 0;
  }
  if (!TXvfbServer::Installed()) {
    std::printf("flood_bench skipped: needs Xvfb\n");
    return 0;
  }
  TXvfbServer xvfb;
  if (!xvfb.StartForQt(u"1280x1024x24"_s)) {
    std::printf("flood_bench skipped: Xvfb did not start\n");
    return 0;
  }
  int argc = 1;
  char *argv[] = {const_cast<char *>(self), nullptr};
  QApplication app(argc, argv);
  auto sandbox = std::make_unique<TLanSandbox>(3);
  if (!sandbox->Ready()) {
    std::printf("flood_bench skipped: %s\n", qPrintable(sandbox->WhyNot()));
    return 0;
  }
  const uint16_t port = 24357;
  const QString home = sandbox->Home(0);
  const QString chatHistory = home + u"/chat.history"_s, termHistory = sandbox->Home(2) + u"/term.history"_s;
  QProcess &peerProcess =
      sandbox->Start(1, QString::fromLocal8Bit(self),
                     {u"--peer"_s, QString::number(port), sandbox->HostAddress(1), sandbox->Broadcast()});
  SeedChat(sandbox->Home(2), QString::fromLatin1(TermNick), sandbox->Broadcast(), port, termHistory);
  QProcess &term = sandbox->Start(2, BuiltFile(u"quillo-term"_s),
                                  {u"--nick"_s, QString::fromLatin1(TermNick), u"--broadcast"_s, sandbox->Broadcast(),
                                   u"--codepage"_s, u"windows-1252"_s, u"--history"_s, termHistory});
  for (const char *dir : {"/tmp", "/run", "/.config", "/Documents"})
    QDir().mkpath(home + QString::fromLatin1(dir));
  qputenv("HOME", home.toLocal8Bit());
  qputenv("TMPDIR", (home + u"/tmp"_s).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + u"/.config"_s).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (home + u"/run"_s).toLocal8Bit());
  SeedChat(home, QString::fromLatin1(ChatNick), sandbox->Broadcast(), port, chatHistory);
  if (!EnterNamespace(sandbox->NamespaceOf(0))) {
    std::printf("flood_bench skipped: cannot enter the namespace\n");
    return 0;
  }
  TPeerLink peer(peerProcess);
  if (peer.Ask({}, "READY").isNull()) {
    std::printf("flood_bench: the peer did not start: %s\n", peerProcess.readAllStandardError().constData());
    return 1;
  }
  TChatProgram program(BuiltFolder() + u'/');
  program.Start(false);
  RunEventsFor(2500); // registered, entered, the first roll call over
  TPinger pinger;
  if (!pinger.Start(static_cast<xcb_window_t>(program.Form().winId()))) {
    std::printf("flood_bench: no X connection for the pinger\n");
    return 1;
  }
  RunEventsFor(200);

  if (!burstOnly) {
    std::printf("%-34s %8s %14s %12s %14s\n", "roll call", "listed", "complete after", "max stall", "next roll call");
    for (const int peers : {1000, 2000, 4000}) {
      const TRollCall r = RollCall(program, peer, pinger, peers);
      std::printf("%-34s %8d %11.1f ms %9.1f ms %11.1f ms\n", qPrintable(u"answered by %1 peers"_s.arg(peers)),
                  r.Listed, r.CompleteAfterLastMs, r.MaxStallMs, r.NextRollCallMs);
    }

    // One more nick with 2,000 in the list, and memory over fills and clears.
    (void)RollCall(program, peer, pinger, 2000);
    // The list alone is timed, past the network: the bench changes what
    // the session shows the program read-only.
    auto &contacts = const_cast<TContactList &>(program.ContactList());
    double worst = 0, total = 0;
    constexpr int Added = 200;
    for (int i = 0; i < Added; ++i) {
      const QByteArray nick = "newcomer" + QByteArray::number(i);
      const int64_t t0 = NowNs();
      contacts.AddContact(nick, 1);
      const double ms = static_cast<double>(NowNs() - t0) / 1e6;
      worst = std::max(worst, ms);
      total += ms;
      contacts.RemoveByNick(nick);
    }
    contacts.ClearContacts();
    RunEventsFor(200);
    const double rssEmpty = RssMb();
    for (int cycle = 0; cycle < 4; ++cycle) {
      for (int i = 0; i < 2000; ++i)
        contacts.AddContact("cycle" + QByteArray::number(i), static_cast<uint8_t>(i % 3));
      RunEventsFor(100);
      contacts.ClearContacts();
      RunEventsFor(100);
    }
    const double rssAfter = RssMb();
    std::printf("\nwith 2,000 contacts: a new nick %.3f ms on average, %.3f ms at most\n", total / Added, worst);
    std::printf("memory with the list empty: %.1f MB; after four fills of 2,000 and clears: %.1f MB\n", rssEmpty,
                rssAfter);
  }
  // Steady floods and a burst, from an entered nick.
  peer.Ask("enter flooder", "OK");
  RunEventsFor(300);
  std::printf("\n%-34s %8s %10s %10s %14s %12s\n", "public messages", "sent", "window", "term", "window CPU/msg",
              "roll call");
  const QByteArray flooder = "flooder";
  const auto run = [&](const QByteArray &command, const QString &label) {
    const int chat0 = CountLines(chatHistory, flooder), term0 = CountLines(termHistory, flooder);
    const double cpu0 = CpuSeconds();
    const int sent = peer.Ask(command, "SENT ").toInt();
    const double answer = peer.Ask("rollcall " + QByteArray(ChatNick), "ANSWER ").toDouble();
    peer.Ask("rollcall " + QByteArray(TermNick), "ANSWER ");
    const double cpu = CpuSeconds() - cpu0;
    const int chat = CountLines(chatHistory, flooder) - chat0;
    // quillo-term answers the roll call within the slice that writes the
    // lines before it to its history: give the slice time to end.
    int term = CountLines(termHistory, flooder) - term0;
    for (int wait = 0; wait < 40 && term < sent; ++wait) {
      RunEventsFor(50);
      term = CountLines(termHistory, flooder) - term0;
    }
    std::printf("%-34s %8d %9.1f%% %9.1f%% %11.3f ms %9.1f ms\n", qPrintable(label), sent,
                100.0 * chat / std::max(1, sent), 100.0 * term / std::max(1, sent), 1000.0 * cpu / std::max(1, chat),
                answer);
  };
  for (const int rate : {1000, 5000, 10000}) {
    if (!burstOnly || only == std::to_string(rate))
      run("flood " + QByteArray::number(rate) + " 5 flooder", u"%1 a second for 5 s"_s.arg(rate));
  }
  if (!burstOnly || only == "--burst")
    run("burst 20000 flooder", u"a burst of 20,000"_s);

  peerProcess.write("quit\n");
  term.closeWriteChannel();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::string(argv[1]) == "--peer")
    return RunPeer(static_cast<uint16_t>(std::atoi(argv[2])), argv[3], argv[4]);
  // For a profiler: --burst runs only the burst, a number only the steady
  // stream at that rate.
  return RunBench(argv[0], argc == 2 ? std::string(argv[1]) : std::string());
}
