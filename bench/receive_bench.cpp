// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path, measured against the original design's polling thread:
//  - idle CPU: the share of one core the process uses while nothing arrives;
//  - latency: from a sender's sendto() to the start of the handler on the
//    main thread, at 1,000 datagrams per second on loopback (p50 / p99).
// QUILLO_BENCH_SECONDS sets the length of each run (default 10).
#include "loopback.h"
#include "receivenotifier.h"
#include "udptransport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int64_t NowNs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int Seconds() {
  const int s = qEnvironmentVariableIntValue("QUILLO_BENCH_SECONDS");
  return s > 0 ? s : 10;
}

// Whether the socket has a datagram within 10 µs: the original design's wait.
bool PollReadable(const TUdpTransport &transport, int &error) {
  if (!transport.IsOpen())
    return false;
  pollfd p{transport.SocketHandle(), POLLIN, 0};
  const timespec wait{0, 10'000};
  const int n = ::ppoll(&p, 1, &wait, nullptr);
  if (n < 0) {
    error = errno;
    return false;
  }
  return n > 0 && (p.revents & POLLIN);
}

// The original design: a thread that polls the socket with a 10 µs timeout
// and runs the handler on the main thread synchronously.
class TPollingThread : public QThread {
public:
  TPollingThread(TUdpTransport &transport, QObject *target, std::function<void()> handler)
      : Transport(transport), Target(target), Handler(std::move(handler)) {}

protected:
  void run() override {
    while (!isInterruptionRequested()) {
      int error = 0;
      if (PollReadable(Transport, error))
        QMetaObject::invokeMethod(Target, Handler, Qt::BlockingQueuedConnection);
    }
  }

private:
  TUdpTransport &Transport;
  QObject *Target;
  std::function<void()> Handler;
};

enum class TPath { Notifier, PollingThread };

// One receiving copy on loopback with the chosen path; the handler reads
// one datagram and records the latency stamped in its text.
struct TReceiver {
  TUdpTransport Transport;
  QObject Target;
  std::vector<int64_t> Latencies;
  size_t Expected = 0; // the event loop ends when this many have arrived
  std::unique_ptr<TReceiveNotifier> Notifier;
  std::unique_ptr<TPollingThread> Thread;

  TReceiver(TPath path, uint16_t wirePort) {
    Transport.SetRunPort(TUdpTransport::WirePort(wirePort));
    int error = 0;
    Transport.OpenSocket(error);
    auto handle = [this](const TChatDatagram &d) {
      const int64_t now = NowNs();
      if (GetTextLen(d) == sizeof(int64_t)) {
        int64_t sent = 0;
        std::memcpy(&sent, d.Bytes.data() + DatagramField::Text, sizeof sent);
        Latencies.push_back(now - sent);
        if (Latencies.size() == Expected)
          QCoreApplication::quit();
      }
    };
    auto handler = [this, handle] {
      TChatDatagram d;
      int error = 0;
      if (Transport.ReceiveDatagram(d, error))
        handle(d);
    };
    if (path == TPath::Notifier) {
      Notifier = std::make_unique<TReceiveNotifier>(Transport, [handle](const TReceivedDatagram &r) {
        if (r.Error == 0)
          handle(r.Datagram);
      });
      Notifier->Resume();
    } else {
      Thread = std::make_unique<TPollingThread>(Transport, &Target, handler);
      Thread->start();
    }
  }
  ~TReceiver() {
    if (Thread) {
      // The thread may be waiting for the main thread to run a handler.
      Thread->requestInterruption();
      while (!Thread->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents();
    }
  }
};

void RunEventLoopFor(int64_t ms) {
  QTimer limit; // scoped, so that it cannot end a later run's loop
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, QCoreApplication::instance(), &QCoreApplication::quit);
  limit.start(std::chrono::milliseconds(ms));
  QCoreApplication::exec();
}

void BM_IdleCpu(benchmark::State &state) {
  const auto path = static_cast<TPath>(state.range(0));
  for (auto _ : state) {
    TReceiver receiver(path, FreeWirePort());
    const int64_t cpu0 = NowNs(CLOCK_PROCESS_CPUTIME_ID), wall0 = NowNs();
    RunEventLoopFor(Seconds() * 1000LL);
    const int64_t cpu = NowNs(CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = NowNs() - wall0;
    state.counters["cpu_percent_of_core"] = 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
  }
}

void BM_Latency(benchmark::State &state) {
  const auto path = static_cast<TPath>(state.range(0));
  for (auto _ : state) {
    const uint16_t port = FreeWirePort();
    TReceiver receiver(path, port);
    const int count = Seconds() * 1000;
    receiver.Expected = static_cast<size_t>(count);
    std::thread sender([&] {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      TChatDatagram d = MakeCommand(dtPublicMsg, QByteArrayView("bench"), 0);
      timespec next{};
      clock_gettime(CLOCK_MONOTONIC, &next);
      for (int i = 0; i < count; ++i) {
        next.tv_nsec += 1'000'000; // 1,000 per second
        if (next.tv_nsec >= 1'000'000'000) {
          next.tv_nsec -= 1'000'000'000;
          ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        const int64_t stamp = NowNs();
        PutText(QByteArrayView(reinterpret_cast<const char *>(&stamp), sizeof stamp), d);
        ::sendto(fd, d.Bytes.data(), static_cast<size_t>(WireLength(d)), 0, reinterpret_cast<sockaddr *>(&to),
                 sizeof to);
      }
      ::close(fd);
    });
    const int64_t cpu0 = NowNs(CLOCK_PROCESS_CPUTIME_ID), wall0 = NowNs();
    RunEventLoopFor(Seconds() * 1000LL + 5000); // ends early once all have arrived
    const int64_t cpu = NowNs(CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = NowNs() - wall0;
    sender.join();
    std::vector<int64_t> &l = receiver.Latencies;
    std::sort(l.begin(), l.end());
    auto percentile = [&](double p) {
      return l.empty() ? 0.0
                       : static_cast<double>(l[static_cast<size_t>(p * static_cast<double>(l.size() - 1))]) / 1000.0;
    };
    state.counters["received"] = static_cast<double>(l.size());
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = percentile(1.0);
    state.counters["cpu_percent_of_core"] = 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
  }
}

void Paths(benchmark::internal::Benchmark *b) {
  b->ArgName("path");
  b->Arg(static_cast<int>(TPath::Notifier));
  b->Arg(static_cast<int>(TPath::PollingThread));
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

// path:0 is the chat's receive path (a reading thread asleep in poll); path:1 is the 10 µs polling
// thread of the original design, measured in the same run for comparison.
BENCHMARK(BM_IdleCpu)->Apply(Paths);
BENCHMARK(BM_Latency)->Apply(Paths);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
