// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the chat program next to a minimal Qt window: the time from
// starting the process to its main window being mapped on an X server of
// the bench's own (Xvfb), the CPU time its threads had until then, and the
// resident memory once it has started.
//
// The references are a bare Qt window and one with a menu bar and a text
// field (what any window that shows text pays for Qt's fonts). The chat
// starts twice in each round: plain (no history, nobody answers)
// and loaded (a 50 MB history kept whole, and 2,000 peers answering its
// roll call at once). The peers are this bench on 127.0.0.2, where the
// chat's settings send; they answer to 127.0.0.1. Nothing leaves loopback.
// With --before, a second build of the chat takes its turns in the same
// rounds, so that a change is measured against what it changed.
//
//   startup_bench <QuilloChat> <minimal_window> [runs] [--before <QuilloChat>]
//   startup_bench --seed <home>   (the plain start's settings, for a profiler)
#include "benchhistory.h"
#include "config.h"
#include "configtable.h"
#include "datagram.h"
#include "udptransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

struct TSample {
  double Ms = 0;
  double CpuMs = 0;
  double RssMb = 0;
};

// The CPU time all of a process's threads have had so far, in ms (the
// scheduler's own count, in nanoseconds, rather than clock ticks).
double CpuMs(qint64 pid) {
  double ns = 0;
  const QDir tasks(u"/proc/%1/task"_s.arg(pid));
  for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(tasks.filePath(task) + u"/schedstat"_s);
    if (stat.open(QIODevice::ReadOnly))
      ns += stat.readAll().split(' ').value(0).toDouble();
  }
  return ns / 1e6;
}

double ResidentMb(qint64 pid) {
  QFile status(u"/proc/%1/status"_s.arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// Starts `program` and waits (at most 30 s) for its first top-level window to be mapped.
std::optional<TSample> Measure(xcb_connection_t *c, xcb_window_t root, const QString &program,
                               const QStringList &arguments, const QProcessEnvironment &env) {
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  if (!process.waitForStarted(10000))
    return std::nullopt;
  std::optional<TSample> sample;
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (!sample && clock.elapsed() < 30000) {
    ::poll(&fd, 1, 100);
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
          !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect && !sample)
        sample = TSample{static_cast<double>(clock.nsecsElapsed()) / 1e6, CpuMs(process.processId()), 0};
      std::free(event);
    }
  }
  if (sample) {
    QThread::msleep(1000); // the start has finished: registration, layout, first paint
    sample->RssMb = ResidentMb(process.processId());
  }
  process.terminate();
  if (!process.waitForFinished(10000))
    process.kill();
  process.waitForFinished(5000);
  const uint32_t none = 0;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &none);
  xcb_flush(c);
  while (xcb_generic_event_t *event = xcb_poll_for_event(c))
    std::free(event);
  return sample;
}

// Peers on 127.0.0.2 that answer every roll call they hear with `Peers`
// answers at once, as a LAN of thousands does.
class TAnsweringLan {
public:
  static constexpr int Peers = 2000;

  bool Start() {
    Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.2", &local.sin_addr);
    socklen_t length = sizeof local;
    if (Fd < 0 || ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(Fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
        ::getsockname(Fd, reinterpret_cast<sockaddr *>(&local), &length) != 0)
      return false;
    Port = ntohs(local.sin_port);
    Thread = std::thread([this] { Run(); });
    return true;
  }
  ~TAnsweringLan() {
    Stop = true;
    if (Thread.joinable())
      Thread.join();
    if (Fd >= 0)
      ::close(Fd);
  }
  uint16_t ChatPort() const { return Port; }
  int RollCallsAnswered() const { return Answered; }

private:
  void Run() {
    sockaddr_in chat{};
    chat.sin_family = AF_INET;
    chat.sin_port = htons(Port);
    ::inet_pton(AF_INET, "127.0.0.1", &chat.sin_addr);
    std::vector<TChatDatagram> answers;
    for (int i = 0; i < Peers; ++i)
      answers.push_back(MakeCommand(dtUpdateReply, "peer" + QByteArray::number(i).rightJustified(5, '0'),
                                    static_cast<uint8_t>(i % 3)));
    TChatDatagram d;
    while (!Stop) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0 || ::recv(Fd, d.Bytes.data(), DatagramSize, 0) <= 0 || GetMsgType(d) != dtQueryUpdate)
        continue;
      for (const TChatDatagram &answer : answers)
        ::sendto(Fd, answer.Bytes.data(), static_cast<size_t>(WireLength(answer)), 0,
                 reinterpret_cast<const sockaddr *>(&chat), sizeof chat);
      ++Answered;
    }
  }

  int Fd = -1;
  uint16_t Port = 0;
  std::thread Thread;
  std::atomic<bool> Stop = false;
  std::atomic<int> Answered = 0;
};

// Settings of a chat that sends to `broadcast` only; with `history` it
// keeps that file whole.
void SeedChat(const QString &configRoot, const QString &broadcast, uint16_t port, const QString &history) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s), configRoot);
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  using namespace ChatCfg;
  config.SetStr(user_name, u"bench"_s);
  config.SetBool(save_settings, true);
  config.SetBool(first_run, false);
  config.SetStr(broadcast_ip, broadcast);
  if (port != 0) // the setting holds the port with its bytes swapped
    config.SetInt(udp_port, TUdpTransport::WirePort(port));
  config.SetInt(window_x, 0);
  config.SetInt(window_y, 0);
  config.SetInt(window_width, 700);
  config.SetInt(window_height, 500);
  config.SetBool(show_tray_icon, false);
  config.SetBool(enable_sounds, false);
  config.SetBool(history_enabled, !history.isEmpty());
  config.SetStr(history_file_name, history);
  config.SetBool(history_limited, false);
  config.SetInt(hot_key, 0);
  config.SaveAll();
}

QProcessEnvironment HostEnvironment(const QByteArray &display, const QString &home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"DISPLAY"_s, QString::fromLatin1(display));
  env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  env.insert(u"HOME"_s, home);
  env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
  env.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, home);
  return env;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

struct TProgram {
  QString Name;
  QString Path;
  QStringList Arguments;
  QProcessEnvironment Env;
  std::vector<double> Times, Cpu, Rss;
};

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  if (args.size() == 3 && args[1] == u"--seed") {
    SeedChat(args[2] + u"/.config"_s, u"127.0.0.1"_s, 0, {});
    return 0;
  }
  QString before;
  if (const qsizetype at = args.indexOf(u"--before"_s); at > 0 && at + 1 < args.size()) {
    before = args[at + 1];
    args.remove(at, 2);
  }
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: startup_bench <QuilloChat> <minimal_window> [runs] [--before <QuilloChat>]\n");
    return 2;
  }
  const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 15;
  const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
  if (xvfb.isEmpty()) {
    std::fprintf(stderr, "startup_bench needs Xvfb\n");
    return 2;
  }
  TAnsweringLan lan;
  if (!lan.Start()) {
    std::fprintf(stderr, "startup_bench could not bind 127.0.0.2\n");
    return 1;
  }
  QProcess server;
  server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s, u"tcp"_s});
  if (!server.waitForReadyRead(20000)) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  const QByteArray display = ":" + server.readLine().trimmed();
  xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  QTemporaryDir plainHome, loadedHome;
  SeedChat(plainHome.path() + u"/.config"_s, u"127.0.0.1"_s, 0, {});
  const QByteArray nicks[] = {"Alice", "Bob", "Carol", "Dmitri", "Eve"};
  const QString history = WriteHistory(loadedHome.path() + u"/chat.history"_s, 50, nicks, [](int line) {
    return "the printer on the second floor is fixed, the meeting is at ten in room " + QByteArray::number(line % 97);
  });
  SeedChat(loadedHome.path() + u"/.config"_s, u"127.0.0.2"_s, lan.ChatPort(), history);
  const QProcessEnvironment plain = HostEnvironment(display, plainHome.path());
  const QProcessEnvironment loaded = HostEnvironment(display, loadedHome.path());

  // The programs take turns, so that whatever else the machine does falls
  // on all alike.
  std::vector<TProgram> programs{{u"minimal Qt window"_s, args[2], {}, plain, {}, {}, {}},
                                 {u"QuilloChat"_s, args[1], {}, plain, {}, {}, {}},
                                 {u"QuilloChat, loaded"_s, args[1], {}, loaded, {}, {}, {}},
                                 {u"window with text"_s, args[2], {u"--text"_s}, plain, {}, {}, {}}};
  if (!before.isEmpty()) {
    programs.push_back({u"before: QuilloChat"_s, before, {}, plain, {}, {}, {}});
    programs.push_back({u"before: loaded"_s, before, {}, loaded, {}, {}, {}});
  }
  for (const TProgram &program : programs)
    Measure(c, root, program.Path, program.Arguments, program.Env); // warms the file cache
  for (int i = 0; i < runs; ++i) {
    for (TProgram &program : programs) {
      if (const auto s = Measure(c, root, program.Path, program.Arguments, program.Env)) {
        program.Times.push_back(s->Ms);
        program.Cpu.push_back(s->CpuMs);
        program.Rss.push_back(s->RssMb);
      }
    }
  }
  std::printf("%-20s %11s %11s %11s %11s   (of %d runs)\n", "program", "median (ms)", "best (ms)", "CPU (ms)",
              "RSS (MB)", runs);
  for (const TProgram &program : programs) {
    if (program.Times.empty()) {
      std::fprintf(stderr, "%s never showed a window\n", qPrintable(program.Name));
      return 1;
    }
    std::printf("%-20s %11.1f %11.1f %11.1f %11.1f\n", qPrintable(program.Name), Median(program.Times),
                *std::min_element(program.Times.begin(), program.Times.end()), Median(program.Cpu),
                Median(program.Rss));
  }
  std::printf("roll calls answered by %d peers: %d\n", TAnsweringLan::Peers, lan.RollCallsAnswered());
  const auto ratio = [&](size_t p, size_t q) { return Median(programs[p].Times) / Median(programs[q].Times); };
  std::printf("a window with a menu and a text field / minimal window: %.2fx (CPU %.2fx)\n", ratio(3, 0),
              Median(programs[3].Cpu) / Median(programs[0].Cpu));
  for (size_t p : {size_t{1}, size_t{4}}) {
    if (p + 1 >= programs.size())
      break;
    const char *who = p == 1 ? "QuilloChat" : "before";
    std::printf(
        "%s: plain / minimal window %.2fx (goal <= 1.4x; CPU %.2fx), loaded / plain %.2fx "
        "(goal <= 1.15x), memory +%.1f MB\n",
        who, Median(programs[p].Times) / Median(programs[0].Times), Median(programs[p].Cpu) / Median(programs[0].Cpu),
        Median(programs[p + 1].Times) / Median(programs[p].Times), Median(programs[p].Rss) - Median(programs[0].Rss));
    std::printf("%s: plain / window with text %.2fx (CPU %.2fx)\n", who, ratio(p, 3),
                Median(programs[p].Cpu) / Median(programs[3].Cpu));
  }
  xcb_disconnect(c);
  server.terminate();
  server.waitForFinished(10000);
  return 0;
}
