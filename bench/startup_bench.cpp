// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the chat program next to a minimal Qt window: the time from
// starting the process to its main window being mapped on an X server of
// the bench's own (Xvfb), and the resident memory once it has started.
// The chat runs with settings of its own that send to 127.0.0.1 only.
//
//   startup_bench <QuilloChat> <minimal_window> [runs]
#include "config.h"
#include "configtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

struct TSample {
  double Ms = 0;
  double RssMb = 0;
};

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
                               const QProcessEnvironment &env) {
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(program, {});
  if (!process.waitForStarted(10000))
    return std::nullopt;
  std::optional<TSample> sample;
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (!sample && clock.elapsed() < 30000) {
    ::poll(&fd, 1, 100);
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
          !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect && !sample)
        sample = TSample{static_cast<double>(clock.nsecsElapsed()) / 1e6, 0};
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

void SeedChat(const QString &configRoot) {
  TConfig config(ChatConfigProfile(u"windows-1252"_s), configRoot);
  config.OpenKey(QString::fromLatin1(ChatKeyPath));
  using namespace ChatCfg;
  config.SetStr(user_name, u"bench"_s);
  config.SetBool(save_settings, true);
  config.SetBool(first_run, false);
  config.SetStr(broadcast_ip, u"127.0.0.1"_s);
  config.SetInt(window_x, 0);
  config.SetInt(window_y, 0);
  config.SetInt(window_width, 700);
  config.SetInt(window_height, 500);
  config.SetBool(show_tray_icon, false);
  config.SetBool(enable_sounds, false);
  config.SetBool(history_enabled, false);
  config.SetInt(hot_key, 0);
  config.SaveAll();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: startup_bench <QuilloChat> <minimal_window> [runs]\n");
    return 2;
  }
  const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 15;
  const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
  if (xvfb.isEmpty()) {
    std::fprintf(stderr, "startup_bench needs Xvfb\n");
    return 2;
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

  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"DISPLAY"_s, QString::fromLatin1(display));
  env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  env.insert(u"HOME"_s, home.path());
  env.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/.config"_s);
  env.insert(u"XDG_DATA_HOME"_s, home.path() + u"/.local/share"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
  SeedChat(home.path() + u"/.config"_s);

  // The two programs take turns, so that whatever else the machine does
  // falls on both alike.
  const std::pair<const char *, QString> programs[] = {{"minimal Qt window", args[2]}, {"QuilloChat", args[1]}};
  std::vector<double> times[2], rss[2];
  for (const auto &program : programs)
    Measure(c, root, program.second, env); // warms the file cache
  for (int i = 0; i < runs; ++i) {
    for (size_t p = 0; p < 2; ++p) {
      if (const auto s = Measure(c, root, programs[p].second, env)) {
        times[p].push_back(s->Ms);
        rss[p].push_back(s->RssMb);
      }
    }
  }
  std::printf("%-20s %12s %12s   (median of %d runs)\n", "program", "shown (ms)", "RSS (MB)", runs);
  for (size_t p = 0; p < 2; ++p) {
    if (times[p].empty()) {
      std::fprintf(stderr, "%s never showed a window\n", programs[p].first);
      return 1;
    }
    std::printf("%-20s %12.1f %12.1f\n", programs[p].first, Median(times[p]), Median(rss[p]));
  }
  std::printf("QuilloChat / reference: time %.2fx (goal <= 1.5x), memory +%.1f MB (goal <= 25 MB)\n",
              Median(times[1]) / Median(times[0]), Median(rss[1]) - Median(rss[0]));
  xcb_disconnect(c);
  server.terminate();
  server.waitForFinished(10000);
  return 0;
}
