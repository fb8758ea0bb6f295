// What waking on arrival costs and gains against polling the queue every millisecond. Run by hand:
//
//   build/bench/bench_wake latency wake|timer [records]   arrival-to-handler times, p50 / p99 / max
//   build/bench/bench_wake idle wake|timer [seconds]      CPU of a seated client with nothing arriving
//
// "latency": a loopback peer sends records to a game link, one every 2 ms, each stamped with the
// monotonic time just before it is sent; the handler on the UI thread takes the difference when it
// starts. "idle": the process holds a connected game link, its poll, the 20 s heartbeat timer and a
// shown layer manager with nothing animating, and reports the CPU time it used over the period as a
// share of one core. "timer" is the design this replaced: a 1 ms timer that drains the queue.
#include "net/HeartbeatTimer.h"
#include "net/QueuePoll.h"
#include "net/TZjhNet.h"
#include "platform/net/UdpPeer.h"
#include "sprite/TD2_Manager.h"
#include "util/Logging.h"
#include "util/TsTimer.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Holds the link with whichever way of draining its queue was asked for.
struct Client {
    zjh::TZjhNet link;
    std::unique_ptr<zjh::QueuePoll> poll;
    std::unique_ptr<zjh::TsTimer> timer;
    zjh::HeartbeatTimer heartbeat{[this] { link.SendHeartbeat(); }};

    Client(bool wake, std::function<void(zjh::wire::ByteView)> handle) {
        if (wake) {
            poll = std::make_unique<zjh::QueuePoll>(link.Queue(), std::move(handle), zjh::LogNet());
            heartbeat.Start(zjh::FirstSend::Now);
            return;
        }
        // The old design: a 1 ms tick that checks the heartbeat's clock and drains the queue.
        timer = std::make_unique<zjh::TsTimer>();
        timer->SetOnTimer([this, handle](zjh::TsTimer*) {
            zjh::QueueItem item;
            if (link.Queue().Count() == 0) return;
            while (link.Queue().Peek(item)) {
                handle({item.data, item.length});
                link.Queue().Remove();
            }
        });
        timer->SetInterval(1);
        link.SendHeartbeat();
    }
};

int latency(bool wake, int records) {
    zjh::testing::UdpPeer peer;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(records));
    Client client(wake, [&](zjh::wire::ByteView r) {
        std::int64_t sent = 0;
        if (r.size() >= sizeof sent + 4) std::memcpy(&sent, r.data() + 4, sizeof sent);
        micros.push_back(static_cast<double>(nowNs() - sent) / 1000.0);
    });
    client.link.ServerAddress = 16777343;
    client.link.ServerPort = peer.port();
    client.link.SendHeartbeat(); // connects the link's socket to the peer

    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<std::uint8_t> record{0xF3, 0x03, 0, 0}; // 1011, BetMade's code; the stamp follows
        record.resize(16);
        for (int i = 0; i < records; ++i) {
            const std::int64_t stamp = nowNs();
            std::memcpy(record.data() + 4, &stamp, sizeof stamp);
            peer.sendTo(client.link.LocalPort(), record);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (static_cast<int>(micros.size()) >= records) QCoreApplication::quit();
    });
    check.start(50);
    QTimer::singleShot(records * 2 + 10000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    sender.join();
    if (micros.empty()) return 1;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    std::printf("%s poll: %zu records, arrival to handler p50 %.0f us, p99 %.0f us, max %.0f us\n",
                wake ? "wake-on-arrival" : "1 ms timer", micros.size(), at(0.5), at(0.99), micros.back());
    return 0;
}

int idle(bool wake, int seconds) {
    zjh::testing::UdpPeer peer;
    Client client(wake, [](zjh::wire::ByteView) {});
    client.link.ServerAddress = 16777343;
    client.link.ServerPort = peer.port();
    client.link.SendHeartbeat();
    zjh::TD2_Manager table;
    table.resize(1023, 670);
    table.show();
    QCoreApplication::processEvents();
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = cpuSeconds() - cpu0;
    std::printf("%s poll: idle %.1f s, CPU %.3f s = %.3f %% of a core\n",
                wake ? "wake-on-arrival" : "1 ms timer", wall, cpu, 100.0 * cpu / wall);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string how = argc > 2 ? argv[2] : "wake";
    const int amount = argc > 3 ? std::atoi(argv[3]) : 0;
    if ((what != "latency" && what != "idle") || (how != "wake" && how != "timer")) {
        std::fprintf(stderr, "usage: bench_wake latency|idle wake|timer [records|seconds]\n");
        return 2;
    }
    if (what == "latency") return latency(how == "wake", amount > 0 ? amount : 5000);
    return idle(how == "wake", amount > 0 ? amount : 30);
}
