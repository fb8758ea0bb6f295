// How much one server core does: requests handled per second by the game service alone, and the
// time from a request leaving a client to its reply arriving, over loopback through a server loop
// like zjh-server's. A bet includes its durable database commit.
#include "net/uZjhProtocol.h"
#include "server/core/Accounts.h"
#include "server/core/Log.h"
#include "server/core/Settings.h"
#include "server/core/UdpEndpoint.h"
#include "server/game/GameService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

using namespace zjh;
using namespace zjh::server;

namespace {

constexpr std::uint32_t loopback = 16777343;

// Keeps the calling thread to one processor.
void pinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(std::max(0, cpu), &set);
    ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
}

// Sends nothing: the dispatch benchmark measures the service, not the kernel.
class NullEndpoint final : public UdpEndpoint {
public:
    bool Send(std::uint32_t, std::uint16_t, std::span<const std::uint8_t>) override { return true; }
};

Settings benchSettings() {
    Settings s;
    s.PersonalMax = 1000000000;
    s.TurnSeconds = 1000000;
    s.FirstTurnSeconds = 1000000;
    s.HeartbeatTimeoutSeconds = 1000000;
    // A client here sends far faster than a person: the per-player budgets would drop its requests.
    s.BetsPerSecond = 1000000;
    s.RefusedPerSecond = 1000000;
    s.ChatsPerSecond = 1000000;
    return s;
}

std::filesystem::path tempDb(const char* name) {
    const auto p =
        std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".db");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(p.string() + suffix);
    return p;
}

void BM_DispatchHeartbeats(benchmark::State& state) {
    SetLogEnabled(false);
    const Settings settings = benchSettings();
    Accounts db(":memory:", Accounts::HashCost::Minimal);
    GameService service(db, settings);
    NullEndpoint net;
    struct Capture final : UdpEndpoint {
        std::int32_t key = 0;
        bool Send(std::uint32_t, std::uint16_t, std::span<const std::uint8_t> b) override {
            if (auto r = decode<LoginReply>(b)) key = r->tableKey;
            return true;
        }
    };
    constexpr int players = 60;
    std::vector<wire::Bytes> beats;
    for (std::uint32_t id = 1; id <= players; ++id) {
        db.Add(id, "p", "pw", 0, 100000);
        Capture c;
        service.OnDatagram(loopback, static_cast<std::uint16_t>(1000 + id), encode(LoginRequest{id, "pw", 6}),
                           0, c);
        beats.push_back(encode(Heartbeat{id, c.key}));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::uint32_t id = static_cast<std::uint32_t>(i % players) + 1;
        service.OnDatagram(loopback, static_cast<std::uint16_t>(1000 + id), beats[i % players], 1, net);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchHeartbeats);

// A chat line relayed to a full table: decode, checks, one encode, six sends.
void BM_DispatchChatRelay(benchmark::State& state) {
    SetLogEnabled(false);
    const Settings settings = benchSettings();
    Accounts db(":memory:", Accounts::HashCost::Minimal);
    GameService service(db, settings);
    struct Count final : UdpEndpoint {
        std::int32_t key = 0;
        std::int64_t sent = 0;
        bool Send(std::uint32_t, std::uint16_t, std::span<const std::uint8_t> b) override {
            if (auto r = decode<LoginReply>(b)) key = r->tableKey;
            ++sent;
            return true;
        }
    };
    Count c;
    for (std::uint32_t id = 1; id <= 6; ++id) {
        db.Add(id, "player", "pw", 0, 100000);
        service.OnDatagram(loopback, static_cast<std::uint16_t>(1000 + id),
                           encode(LoginRequest{id, "pw", static_cast<std::int32_t>(5 + id)}), 0, c);
    }
    const wire::Bytes line = encode(TableChat{6, "player", c.key, "hello, table"});
    c.sent = 0;
    for (auto _ : state)
        service.OnDatagram(loopback, 1006, line, 1, c);
    if (c.sent != 6 * static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("the line was not relayed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchChatRelay);

// The game service on its own thread behind a real socket, polled as zjh-server polls it: one
// datagram a system call, or (batched) up to a batch in and out of one call each. The thread keeps
// to the last processor, so that its figures are one core's.
class ServerThread {
public:
    ServerThread(Accounts& db, const Settings& settings, bool batched = true) : service_(db, settings) {
        socket_.Bind(loopback, 0);
        thread_ = std::thread([this, batched] {
            pinTo(static_cast<int>(std::thread::hardware_concurrency()) - 1);
            batched ? RunBatched() : Run();
        });
    }
    ~ServerThread() {
        stop_ = true;
        thread_.join();
    }
    std::uint16_t Port() const { return socket_.LocalPort(); }

private:
    void Run() {
        std::array<std::uint8_t, 2048> buf{};
        while (!stop_) {
            pollfd p{socket_.Fd(), POLLIN, 0};
            ::poll(&p, 1, 20);
            while (const auto got = socket_.Receive(buf))
                service_.OnDatagram(got->Address, got->Port, std::span(buf.data(), got->Size), 1, socket_);
        }
    }
    void RunBatched() {
        const auto inbox = std::make_unique<UdpEndpoint::Inbox>();
        while (!stop_) {
            pollfd p{socket_.Fd(), POLLIN, 0};
            ::poll(&p, 1, 20);
            while (const std::size_t n = socket_.ReceiveMany(*inbox)) {
                const UdpEndpoint::Held held(socket_);
                for (std::size_t i = 0; i < n; ++i)
                    service_.OnDatagram(inbox->From[i].Address, inbox->From[i].Port, inbox->Bytes(i), 1,
                                        socket_);
            }
        }
    }
    GameService service_;
    UdpEndpoint socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Client {
    UdpEndpoint socket;
    std::uint16_t server = 0;
    std::array<std::uint8_t, 2048> buf{};
    explicit Client(std::uint16_t port) : server(port) { socket.Bind(loopback, 0); }
    void Send(const wire::Bytes& b) { socket.Send(loopback, server, b); }
    // The next datagram with this code.
    wire::Bytes Wait(GameCode code) {
        for (;;) {
            pollfd p{socket.Fd(), POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return {};
            while (const auto got = socket.Receive(buf))
                if (got->Size >= 4 &&
                    static_cast<std::int32_t>(wire::getU32(buf, 0)) == static_cast<std::int32_t>(code))
                    return wire::Bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got->Size));
        }
    }
};

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
}

// One logged-in player and an empty table chat line, which the server echoes to its sender alone.
struct EchoSetup {
    explicit EchoSetup(bool batched) : server(db, settings, batched) {
        db.Add(1, "p", "pw", 0, 100000);
        client.Send(encode(LoginRequest{1, "pw", 6}));
        const auto key = decode<LoginReply>(client.Wait(GameCode::LoginReply))->tableKey;
        line = encode(TableChat{1, "p", key, ""});
    }
    // Quiet before the server starts, as the log would otherwise time the terminal.
    const bool quiet = (SetLogEnabled(false), true);
    const Settings settings = benchSettings();
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    ServerThread server;
    Client client{server.Port()};
    wire::Bytes line;
};

// An empty table chat line comes back to its sender alone: a reply without a database write. The
// argument: 0 the server takes one datagram a system call, 1 a batch.
void BM_RoundTripChatEcho(benchmark::State& state) {
    EchoSetup setup(state.range(0) != 0);
    Client& c = setup.client;
    const wire::Bytes& line = setup.line;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        c.Send(line);
        c.Wait(GameCode::TableChat);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, micros);
}
BENCHMARK(BM_RoundTripChatEcho)->Arg(0)->Arg(1)->UseRealTime();

// Requests in flight 64 at a time: how many datagrams per second the server loop takes in and
// answers through real sockets, the server on one processor. The client sends and takes them in
// batches, so that the server, not the client, sets the pace. The argument as above.
void BM_LoopbackEchoThroughput(benchmark::State& state) {
    EchoSetup setup(state.range(0) != 0);
    Client& c = setup.client;
    const wire::Bytes& line = setup.line;
    pinTo(0);
    const auto inbox = std::make_unique<UdpEndpoint::Inbox>();
    constexpr int batch = 64;
    std::int64_t answered = 0;
    for (auto _ : state) {
        {
            const UdpEndpoint::Held held(c.socket);
            for (int i = 0; i < batch; ++i)
                c.Send(line);
        }
        std::int64_t got = 0;
        while (got < batch) {
            pollfd p{c.socket.Fd(), POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            // Only the echoes count: the login's other records may still come.
            while (const std::size_t n = c.socket.ReceiveMany(*inbox))
                for (std::size_t i = 0; i < n; ++i)
                    if (const auto bytes = inbox->Bytes(i);
                        bytes.size() >= 4 && static_cast<std::int32_t>(wire::getU32(bytes, 0)) ==
                                                 static_cast<std::int32_t>(GameCode::TableChat))
                        ++got;
        }
        answered += got;
    }
    if (answered != batch * static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("echoes were lost");
    // Each answered request is one datagram in and one out.
    state.SetItemsProcessed(answered);
}
BENCHMARK(BM_LoopbackEchoThroughput)->Arg(0)->Arg(1)->UseRealTime();

// Two players follow in turn; each bet is staked in the database (one durable commit on a file,
// or in the PostgreSQL database ZJH_BENCH_DB names, which it empties) before BetMade goes out.
void BM_RoundTripBet(benchmark::State& state) {
    SetLogEnabled(false);
    const Settings settings = benchSettings();
    const char* named = std::getenv("ZJH_BENCH_DB");
    const auto path = named ? std::filesystem::path(named) : tempDb("zjh-bench-");
    {
        Accounts db(path.string(), Accounts::HashCost::Minimal);
        if (named) db.Clear();
        db.Add(1, "a", "pw", 0, 2000000000);
        db.Add(2, "b", "pw", 0, 2000000000);
        ServerThread server(db, settings);
        Client a(server.Port()), b(server.Port());
        a.Send(encode(LoginRequest{1, "pw", 6}));
        const auto keyA = decode<LoginReply>(a.Wait(GameCode::LoginReply))->tableKey;
        b.Send(encode(LoginRequest{2, "pw", 7}));
        const auto keyB = decode<LoginReply>(b.Wait(GameCode::LoginReply))->tableKey;
        a.Send(encode(ReadyRequest{1, keyA, 6}));
        b.Send(encode(ReadyRequest{2, keyB, 7}));
        b.Wait(GameCode::RoundStart);
        const wire::Bytes betA = encode(BetRequest{1, 6, keyA, 10, false});
        const wire::Bytes betB = encode(BetRequest{2, 7, keyB, 10, false});
        std::vector<double> micros;
        bool turnA = true;
        for (auto _ : state) {
            Client& who = turnA ? a : b;
            const auto t0 = std::chrono::steady_clock::now();
            who.Send(turnA ? betA : betB);
            who.Wait(GameCode::BetMade);
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            // The other player's copy is read outside the measured time.
            (turnA ? b : a).Wait(GameCode::BetMade);
            turnA = !turnA;
        }
        report(state, micros);
    }
    if (named) return;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}
BENCHMARK(BM_RoundTripBet)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
