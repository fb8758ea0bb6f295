// The real zjh-server under a flood of wrong-password logins: while a stranger sends them at a
// steady rate for ten seconds, a seated player sends a chat line every 10 ms and times the
// server's echo. Reported: the seated player's echo time p50 and p99, the echoes lost, and the
// bytes the stranger got back per byte it sent. A second benchmark sends, one kind at a time,
// every request a stranger can make and reports the bytes out per byte in of each.
//
// Run by hand: build/bench/bench_server_flood
#include "e2e/ServerProcess.h"
#include "net/uZjhProtocol.h"
#include "room/uavProtocol.h"
#include "server/core/UdpEndpoint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>
#include <vector>

using namespace zjh;
using namespace std::chrono;

namespace {

constexpr std::uint32_t loopback = 16777343;

// A stranger's socket: sends requests and counts what comes back, on its own thread.
class Stranger final {
public:
    Stranger() { socket_.Bind(loopback, 0); }
    void Send(std::uint16_t port, const wire::Bytes& bytes) {
        socket_.Send(loopback, port, bytes);
        sent_ += bytes.size();
    }
    // Collects replies for the wait.
    void Collect(milliseconds wait) {
        const auto until = steady_clock::now() + wait;
        std::array<std::uint8_t, 2048> buffer{};
        for (;;) {
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            if (left <= 0) return;
            pollfd p{socket_.Fd(), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            while (const auto got = socket_.Receive(buffer))
                received_ += got->Size;
        }
    }
    std::uint64_t Sent() const { return sent_; }
    std::uint64_t Received() const { return received_; }

private:
    server::UdpEndpoint socket_;
    std::uint64_t sent_ = 0;
    std::uint64_t received_ = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_SeatedPlayerDuringLoginFlood(benchmark::State& state) {
    const int perSecond = static_cast<int>(state.range(0));
    constexpr int seconds = 10;
    for (auto _ : state) {
        e2e::ServerProcess server;
        if (!server.Start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        const auto& logins = server.Logins();
        e2e::ScriptedClient seated(server.Port());
        seated.Send(encode(LoginRequest{logins[0].UserId, logins[0].Password, 6}));
        const auto reply = seated.Next(static_cast<std::int32_t>(GameCode::LoginReply));
        const auto accepted = reply ? decode<LoginReply>(*reply) : std::nullopt;
        if (!accepted || accepted->result != 0) {
            state.SkipWithError("the seated player could not log in");
            return;
        }
        // An empty chat line is echoed to its sender alone: a request with a reply that changes
        // nothing at the table.
        const wire::Bytes ping = encode(TableChat{logins[0].UserId, "", accepted->tableKey, ""});

        std::atomic<bool> flooding{true};
        Stranger stranger;
        std::thread flood([&] {
            const auto start = steady_clock::now();
            if (perSecond == 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
            for (int i = 0; i < perSecond * seconds; ++i) {
                std::this_thread::sleep_until(start + microseconds(1000000LL * i / perSecond));
                // Known accounts and unknown ids alike, by the game login and the room login.
                const std::uint32_t id =
                    i % 2 ? logins[1 + i % 5].UserId : 900000u + static_cast<std::uint32_t>(i);
                if (i % 4 < 2)
                    stranger.Send(server.Port(), encode(LoginRequest{id, "wrong-password", 6}));
                else
                    stranger.Send(static_cast<std::uint16_t>(server.Port() + 5000),
                                  encode(RoomLogin{1, id, "wrong-password"}));
                stranger.Collect(milliseconds(0));
            }
            stranger.Collect(milliseconds(1500)); // the last checks' answers
            flooding = false;
        });
        std::vector<double> echoMs;
        int lost = 0;
        while (flooding) {
            const auto sent = steady_clock::now();
            seated.Send(ping);
            if (seated.Next(static_cast<std::int32_t>(GameCode::TableChat), milliseconds(1000)))
                echoMs.push_back(duration<double, std::milli>(steady_clock::now() - sent).count());
            else
                ++lost;
            std::this_thread::sleep_until(sent + milliseconds(10));
        }
        flood.join();
        state.counters["echo_p50_ms"] = percentile(echoMs, 0.50);
        state.counters["echo_p99_ms"] = percentile(echoMs, 0.99);
        state.counters["echo_max_ms"] = percentile(echoMs, 1.0);
        state.counters["echoes"] = static_cast<double>(echoMs.size());
        state.counters["echoes_lost"] = lost;
        state.counters["stranger_bytes_in"] = static_cast<double>(stranger.Sent());
        state.counters["stranger_bytes_out"] = static_cast<double>(stranger.Received());
        state.counters["out_per_in"] =
            stranger.Sent() ? static_cast<double>(stranger.Received()) / static_cast<double>(stranger.Sent())
                            : 0;
    }
}
BENCHMARK(BM_SeatedPlayerDuringLoginFlood)
    ->Arg(0) // the same player without a flood, for comparison
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Every request a stranger can send, 200 of one kind at 1000 a second from one source: the bytes
// the server sends back per byte received.
void BM_StrangerRequestsBytesOutPerByteIn(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        e2e::ServerProcess server;
        if (!server.Start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        const std::uint32_t known = server.Logins()[2].UserId;
        const std::uint16_t game = server.Port();
        const auto room = static_cast<std::uint16_t>(game + 5000);
        Stranger stranger;
        const auto start = steady_clock::now();
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_until(start + milliseconds(i));
            switch (kind) {
            case 0:
                stranger.Send(game, encode(LoginRequest{known, "wrong-password", 6}));
                break;
            case 1:
                stranger.Send(room, encode(RoomLogin{1, known, "wrong-password"}));
                break;
            case 2:
                stranger.Send(game, encode(ReadyRequest{known, 12345, 6}));
                break;
            case 3:
                stranger.Send(game, encode(TableChat{known, "x", 12345, "hello"}));
                break;
            case 4:
                stranger.Send(room, encode(RoomChat{1, static_cast<std::int32_t>(known), "hello"}));
                break;
            case 5:
                stranger.Send(room, encode(RoomHeader{RoomCode::MicUp, 1, known, 12345}));
                break;
            default:
                stranger.Send(game, wire::Bytes(48, 0xEE));
                break;
            }
            stranger.Collect(milliseconds(0));
        }
        stranger.Collect(milliseconds(1500));
        state.counters["bytes_in"] = static_cast<double>(stranger.Sent());
        state.counters["bytes_out"] = static_cast<double>(stranger.Received());
        state.counters["out_per_in"] =
            static_cast<double>(stranger.Received()) / static_cast<double>(stranger.Sent());
    }
}
BENCHMARK(BM_StrangerRequestsBytesOutPerByteIn)
    ->ArgName("kind")
    ->DenseRange(0, 6)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
