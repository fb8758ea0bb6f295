// Load programs against the real zjh-server for the login and request limits. Each mode starts its
// own server and prints its figures:
//
//   bench_login_hardening flood RATE SECONDS   a seated player times its echo every 10 ms, first for
//                                              SECONDS alone (the run's baseline), then for SECONDS
//                                              while 64 addresses send wrong logins of unknown ids at
//                                              RATE a second in all and another address logs in 12
//                                              times (9 accounts, then again).
//   bench_login_hardening account SECONDS      4 addresses fail one account's password 2 a second
//                                              each; its owner logs in 12 times from another address,
//                                              another account once from an attacker's address.
//   bench_login_hardening gifts                one player sends 2000 gifts in a burst; a player at
//                                              another table times its echo every 2 ms meanwhile.
//   bench_login_hardening crowd PLAYERS         PLAYERS players at tables 1 up, each sending its whole
//                                              burst of gifts and chat lines at once and then its
//                                              budget a second for 5 s; a player at the next table
//                                              times its echo every 2 ms meanwhile.
//   bench_login_hardening busy BURNERS         BURNERS processes spin at the normal priority (stand-
//                                              ins for compilers) while 20 first logins are timed.
//
// Run by hand: build/bench/bench_login_hardening MODE ...
#include "e2e/ServerProcess.h"
#include "net/uZjhProtocol.h"
#include "server/core/UdpEndpoint.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zjh;
using namespace std::chrono;

namespace {

// 127.0.0.n in the project's address form.
std::uint32_t local(std::uint32_t n) {
    return 127u | (n << 24);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// One socket at a chosen loopback address.
class Socket final {
public:
    Socket(std::uint32_t address, std::uint16_t serverPort) : port_(serverPort) { socket_.Bind(address, 0); }
    void Send(const wire::Bytes& bytes) { socket_.Send(local(1), port_, bytes); }
    // The next datagram with this code within the wait; others are thrown away.
    std::optional<wire::Bytes> Next(GameCode code, milliseconds wait) {
        const auto until = steady_clock::now() + wait;
        std::array<std::uint8_t, 2048> buffer{};
        for (;;) {
            while (const auto got = socket_.Receive(buffer)) {
                const wire::Bytes bytes(buffer.begin(),
                                        buffer.begin() + static_cast<std::ptrdiff_t>(got->Size));
                if (gameCode(bytes) == static_cast<std::int32_t>(code)) return bytes;
            }
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{socket_.Fd(), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
    }
    void Drain() {
        std::array<std::uint8_t, 2048> buffer{};
        while (socket_.Receive(buffer)) {
        }
    }

private:
    server::UdpEndpoint socket_;
    std::uint16_t port_;
};

// A login from a fresh socket: the reply and how long it took, in ms (negative: no reply).
std::pair<std::optional<LoginReply>, double> timedLogin(std::uint32_t address, std::uint16_t port,
                                                        const e2e::DemoLogin& login, std::int32_t position,
                                                        milliseconds wait = seconds(5)) {
    Socket s(address, port);
    const auto sent = steady_clock::now();
    s.Send(encode(LoginRequest{login.UserId, login.Password, position}));
    const auto reply = s.Next(GameCode::LoginReply, wait);
    const double ms = duration<double, std::milli>(steady_clock::now() - sent).count();
    if (!reply) return {std::nullopt, -1};
    // Leave the seat for the next login of the run.
    if (const auto r = decode<LoginReply>(*reply); r && r->result == 0)
        s.Send(encode(LogoutRequest{login.UserId, r->tableKey}));
    return {decode<LoginReply>(*reply), ms};
}

// A seated player who times the echo of an empty chat line until told to stop. The echoes are
// kept by phase, so that one run can compare a quiet time with a loaded one.
struct Pinger {
    Pinger(std::uint32_t address, std::uint16_t port, const e2e::DemoLogin& login, std::int32_t position,
           milliseconds every)
        : socket(address, port) {
        socket.Send(encode(LoginRequest{login.UserId, login.Password, position}));
        const auto reply = socket.Next(GameCode::LoginReply, seconds(5));
        const auto r = reply ? decode<LoginReply>(*reply) : std::nullopt;
        if (!r || r->result != 0) {
            std::fprintf(stderr, "the seated player could not log in\n");
            std::exit(1);
        }
        thread = std::thread([this, login, key = r->tableKey, every] {
            const wire::Bytes ping = encode(TableChat{login.UserId, "", key, ""});
            while (running) {
                const auto sent = steady_clock::now();
                const int in = phase;
                socket.Send(ping);
                if (socket.Next(GameCode::TableChat, milliseconds(1000)))
                    echoMs[in].push_back(duration<double, std::milli>(steady_clock::now() - sent).count());
                else
                    ++lost[in];
                std::this_thread::sleep_until(sent + every);
            }
        });
    }
    void Stop() {
        running = false;
        thread.join();
    }
    double P99(int of) const { return percentile(echoMs[of], 0.99); }
    void Print(const char* what, int of = 0) const {
        std::printf("%s: echo p50 %.3f ms, p99 %.3f ms, max %.3f ms, %zu echoes, %d lost\n", what,
                    percentile(echoMs[of], 0.5), P99(of), percentile(echoMs[of], 1), echoMs[of].size(),
                    lost[of]);
    }
    Socket socket;
    std::atomic<bool> running{true};
    std::atomic<int> phase{0};
    std::array<std::vector<double>, 2> echoMs;
    std::array<int, 2> lost{};
    std::thread thread;
};

int flood(int rate, int secondsLong) {
    e2e::ServerProcess server;
    if (!server.Start()) return 1;
    const auto& logins = server.Logins();
    Pinger seated(local(1), server.Port(), logins[0], 6, milliseconds(10));
    std::this_thread::sleep_for(seconds(secondsLong));
    seated.phase = 1;
    std::atomic<bool> flooding{true};
    std::thread attacker([&] {
        std::vector<std::unique_ptr<Socket>> from;
        for (std::uint32_t i = 0; i < 64; ++i)
            from.push_back(std::make_unique<Socket>(local(10 + i), server.Port()));
        const auto start = steady_clock::now();
        for (long i = 0; rate > 0 && flooding; ++i) {
            std::this_thread::sleep_until(start + microseconds(1000000LL * i / rate));
            Socket& s = *from[static_cast<std::size_t>(i % 64)];
            s.Send(encode(LoginRequest{900000u + static_cast<std::uint32_t>(i), "wrong-password", 6}));
            s.Drain();
        }
    });
    // Twelve logins spread over the run, from one address, by accounts 1 to 9 and again.
    std::vector<double> loginMs;
    int answered = 0;
    const auto start = steady_clock::now();
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_until(start + milliseconds(1000LL * secondsLong * i / 12 + 500));
        const auto [reply, ms] = timedLogin(local(2), server.Port(), logins[1 + i % 9], 12);
        if (reply && reply->result == 0) ++answered;
        loginMs.push_back(ms);
    }
    std::this_thread::sleep_until(start + seconds(secondsLong));
    flooding = false;
    attacker.join();
    seated.Stop();
    std::printf("flood of %d wrong logins a second from 64 addresses for %d s\n", rate, secondsLong);
    std::printf("real logins accepted: %d of 12; times (ms):", answered);
    for (const double ms : loginMs)
        std::printf(" %.0f", ms);
    const auto inTime =
        std::count_if(loginMs.begin(), loginMs.end(), [](double ms) { return ms >= 0 && ms <= 2000; });
    std::printf("\nreal logins answered within 2 s: %td of 12, slowest %.0f ms\n", inTime,
                percentile(loginMs, 1));
    seated.Print("seated player before, alone", 0);
    seated.Print("seated player during the flood", 1);
    std::printf("seated p99 during the flood minus before: %+.3f ms\n", seated.P99(1) - seated.P99(0));
    return 0;
}

int account(int secondsLong) {
    e2e::ServerProcess server;
    if (!server.Start()) return 1;
    const auto& logins = server.Logins();
    const e2e::DemoLogin victim = logins[3];
    std::atomic<bool> attacking{true};
    std::thread attacker([&] {
        std::vector<std::unique_ptr<Socket>> from;
        for (std::uint32_t i = 0; i < 4; ++i)
            from.push_back(std::make_unique<Socket>(local(10 + i), server.Port()));
        const auto start = steady_clock::now();
        for (long i = 0; attacking; ++i) {
            // Two a second from each of the four addresses.
            std::this_thread::sleep_until(start + milliseconds(125 * i));
            Socket& s = *from[static_cast<std::size_t>(i % 4)];
            s.Send(encode(LoginRequest{victim.UserId, "guess" + std::to_string(i), 6}));
            s.Drain();
        }
    });
    int owner = 0;
    std::vector<double> ownerMs;
    const auto start = steady_clock::now();
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_until(start + milliseconds(1000LL * secondsLong * i / 12 + 2000));
        const auto [reply, ms] = timedLogin(local(3), server.Port(), victim, 6);
        if (reply && reply->result == 0) ++owner;
        ownerMs.push_back(ms);
    }
    const auto [neighbour, neighbourMs] = timedLogin(local(10), server.Port(), logins[4], 6);
    attacking = false;
    attacker.join();
    std::printf("4 addresses fail user %u's password 2 a second each for %d s\n", victim.UserId, secondsLong);
    std::printf("the owner from another address: %d of 12 accepted; times (ms):", owner);
    for (const double ms : ownerMs)
        std::printf(" %.0f", ms);
    std::printf("\nanother account from an attacker's address: %s in %.0f ms\n",
                neighbour && neighbour->result == 0 ? "accepted" : "NOT accepted", neighbourMs);
    return 0;
}

int gifts() {
    e2e::ServerProcess server;
    if (!server.Start()) return 1;
    const auto& logins = server.Logins();
    // The giver and the receiver at table 1, the one who times its echo at table 2.
    Socket giver(local(1), server.Port());
    giver.Send(encode(LoginRequest{logins[0].UserId, logins[0].Password, 6}));
    const auto reply = giver.Next(GameCode::LoginReply, seconds(5));
    const auto r = reply ? decode<LoginReply>(*reply) : std::nullopt;
    Socket receiver(local(2), server.Port());
    receiver.Send(encode(LoginRequest{logins[1].UserId, logins[1].Password, 7}));
    if (!r || r->result != 0 || !receiver.Next(GameCode::LoginReply, seconds(5))) return 1;
    Pinger other(local(3), server.Port(), logins[2], 12, milliseconds(2));
    std::this_thread::sleep_for(milliseconds(500));
    const auto sent = steady_clock::now();
    for (int i = 0; i < 2000; ++i)
        giver.Send(encode(GiftRequest{logins[0].UserId, r->tableKey, logins[1].UserId, 101, 1}));
    const double burstMs = duration<double, std::milli>(steady_clock::now() - sent).count();
    std::this_thread::sleep_for(milliseconds(2000));
    other.Stop();
    int acks = 0;
    while (giver.Next(GameCode::GiftAck, milliseconds(0)))
        ++acks;
    std::printf("2000 gifts sent in %.1f ms; %d made\n", burstMs, acks);
    other.Print("another table during and after the burst (2.5 s)");
    return 0;
}

// Adds an account to the database of the running server through its own command.
bool addAccount(const std::filesystem::path& db, std::uint32_t userId, const std::string& password) {
    const std::string command = std::string(ZJH_SERVER_EXE) + " --db " + db.string() + " account add " +
                                std::to_string(userId) + " crowd >/dev/null";
    FILE* in = ::popen(command.c_str(), "w");
    if (!in) return false;
    std::fprintf(in, "%s\n", password.c_str());
    return ::pclose(in) == 0;
}

int crowd(int players) {
    e2e::ServerProcess server;
    if (!server.Start()) return 1;
    // The server's database, found by the folder the test server makes for this process.
    std::filesystem::path db;
    const std::string prefix = "zjh-e2e-" + std::to_string(::getpid()) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) db = entry.path() / "accounts.db";
    const std::string password = "crowd-pw";
    for (int i = 0; i < players; ++i)
        if (db.empty() || !addAccount(db, 3001 + static_cast<std::uint32_t>(i), password)) {
            std::fprintf(stderr, "cannot add the players' accounts\n");
            return 1;
        }
    // Six to a table from table 1 on; each gives to the next player at its table.
    struct Player {
        std::unique_ptr<Socket> Link;
        std::uint32_t UserId = 0;
        std::int32_t Key = 0;
    };
    std::vector<Player> crowd;
    for (int i = 0; i < players; ++i) {
        Player p{std::make_unique<Socket>(local(20 + static_cast<std::uint32_t>(i)), server.Port()),
                 3001 + static_cast<std::uint32_t>(i), 0};
        p.Link->Send(encode(LoginRequest{p.UserId, password, 6 + i}));
        const auto reply = p.Link->Next(GameCode::LoginReply, seconds(10));
        const auto r = reply ? decode<LoginReply>(*reply) : std::nullopt;
        if (!r || r->result != 0) {
            std::fprintf(stderr, "player %u could not log in\n", p.UserId);
            return 1;
        }
        p.Key = r->tableKey;
        crowd.push_back(std::move(p));
    }
    const std::int32_t pingerPosition = 6 + 6 * ((players + 5) / 6);
    Pinger other(local(3), server.Port(), server.Logins()[0], pingerPosition, milliseconds(2));
    std::this_thread::sleep_for(milliseconds(500));
    const auto receiverOf = [&](std::size_t i) {
        const std::size_t first = i / 6 * 6;
        const std::size_t next = i + 1 < std::min(crowd.size(), first + 6) ? i + 1 : first;
        return crowd[next == i ? first : next].UserId;
    };
    // The whole burst (five times the budget a second), then the budget a second for 5 s.
    const auto start = steady_clock::now();
    for (int second = 0; second <= 5; ++second) {
        std::this_thread::sleep_until(start + seconds(second));
        const int gifts = second == 0 ? 10 : 2;
        for (std::size_t i = 0; i < crowd.size(); ++i)
            for (int k = 0; k < gifts; ++k) {
                crowd[i].Link->Send(
                    encode(GiftRequest{crowd[i].UserId, crowd[i].Key, receiverOf(i), 101, 1}));
                crowd[i].Link->Send(encode(TableChat{crowd[i].UserId, "c", crowd[i].Key, "hello"}));
            }
        for (auto& p : crowd)
            p.Link->Drain();
    }
    std::this_thread::sleep_for(milliseconds(1000));
    other.Stop();
    std::printf("%d players, each 10 gifts and 10 chat lines at once, then 2 and 2 a second for 5 s\n",
                players);
    other.Print("another table during and after (6.5 s)");
    const auto slow =
        std::count_if(other.echoMs[0].begin(), other.echoMs[0].end(), [](double ms) { return ms > 10; });
    std::printf("echoes over 10 ms: %td\n", slow);
    return 0;
}

int busy(int burners) {
    std::vector<pid_t> spinning;
    for (int i = 0; i < burners; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::atomic<unsigned long> n{0};
            for (;;)
                n.fetch_add(1, std::memory_order_relaxed);
        }
        spinning.push_back(pid);
    }
    std::vector<double> loginMs;
    // Two servers one after the other: every demo account's first login needs a real check.
    for (int run = 0; run < 2; ++run) {
        e2e::ServerProcess server;
        if (!server.Start()) break;
        for (int i = 0; i < 10; ++i) {
            const auto [reply, ms] = timedLogin(local(2), server.Port(),
                                                server.Logins()[static_cast<std::size_t>(i)], 6, seconds(15));
            loginMs.push_back(reply && reply->result == 0 ? ms : 99999);
            std::this_thread::sleep_for(milliseconds(300));
        }
    }
    for (const pid_t pid : spinning) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::printf("%zu first logins beside %d spinning processes: p50 %.0f ms, p95 %.0f ms, max %.0f ms\n",
                loginMs.size(), burners, percentile(loginMs, 0.5), percentile(loginMs, 0.95),
                percentile(loginMs, 1));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto number = [&](std::size_t i, int def) {
        return i < args.size() ? std::atoi(args[i].c_str()) : def;
    };
    if (!args.empty() && args[0] == "flood") return flood(number(1, 20), number(2, 60));
    if (!args.empty() && args[0] == "account") return account(number(1, 60));
    if (!args.empty() && args[0] == "gifts") return gifts();
    if (!args.empty() && args[0] == "busy") return busy(number(1, 2));
    if (!args.empty() && args[0] == "crowd") return crowd(number(1, 30));
    std::fprintf(
        stderr,
        "usage: bench_login_hardening flood RATE SECONDS | account SECONDS | gifts | crowd PLAYERS | busy "
        "BURNERS\n");
    return 2;
}
