// zjh-server: the reference game server. One process, one thread: the game service on a UDP port
// and the room service on that port plus 5000, both polled together so that the accounts database
// is only ever touched from this thread. Several servers may share one PostgreSQL database, each
// serving its own range of tables.
#include "server/core/Accounts.h"
#include "server/core/AccountsServers.h"
#include "server/core/DeferringEndpoint.h"
#include "server/core/Guards.h"
#include "server/core/Log.h"
#include "server/core/Settings.h"
#include "server/core/UdpEndpoint.h"
#include "server/game/GameService.h"
#include "server/room/RoomService.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sodium.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace zjh::server;

namespace {

// Threads that check passwords; each check holds a few tens of MB while it runs.
constexpr int kHashWorkers = 2;
// A server holds its tables by a lease renewed every second; one silent for the whole lease is
// taken for dead: its players may sit at other servers and another server may take its tables.
constexpr int kLeaseMs = 10000;
constexpr std::int64_t kRenewEveryMs = 1000;
// How long a server keeps trying to take its tables, once a second: from a database that refuses
// the write, or from a server elsewhere that stopped renewing its lease.
constexpr int kStartTries = kLeaseMs / 1000 + 2;
constexpr int kHighestTable = 1000000;

constexpr const char* usage =
    "usage: zjh-server [options]\n"
    "       zjh-server [--db DB] account add ID NAME [--coins N] [--icon N]\n"
    "       zjh-server [--db DB] account list\n"
    "       zjh-server [--db DB] check\n"
    "\n"
    "Runs the game service on a UDP port and the room service on that port plus 5000.\n"
    "\n"
    "options:\n"
    "  --address A      IPv4 address to serve on (default 127.0.0.1)\n"
    "  --port P         game port, 1 to 65535 (default 41101); the room service uses P + 5000,\n"
    "                   its speaker slots' voice P + 5001 and P + 5002\n"
    "  --db DB          accounts database: an SQLite file (default zjh-server.db), or a PostgreSQL\n"
    "                   database given as postgresql://USER@HOST/DBNAME (libpq's address; a password\n"
    "                   is better kept in ~/.pgpass than here). Serving creates the file or the\n"
    "                   tables when they do not exist; account and check refuse a database\n"
    "                   without them\n"
    "  --tables F-L     serve tables F to L (default 1 to the settings' Tables); servers sharing a\n"
    "                   database serve ranges that do not overlap, each on its own ports\n"
    "  --server-id ID   this server's name in the database (default HOST:PORT). A server started\n"
    "                   again under its name, or on the machine of one whose process has ended,\n"
    "                   takes the tables at once; from a server elsewhere that stopped it takes them\n"
    "                   once its lease of 10 s has run out, waiting for that\n"
    "  --settings FILE  settings file (default: built-in settings)\n"
    "  --demo-accounts  create the demo accounts 1001 to 1010 with fresh random passwords (an\n"
    "                   existing demo account keeps its coins and gets a new password) and print\n"
    "                   one line each, \"id:password name\", then serve\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "account add reads the password from the first line of standard input (1 to 16 bytes), so that\n"
    "it never shows in the process list. New accounts get 100000 coins unless --coins says.\n"
    "check runs the database's consistency check and prints the sums of coins, stakes of unfinished\n"
    "rounds and second balances; it exits with 0 when the database is sound.\n"
    "\n"
    "An existing --db file that is empty or not a database is refused (exit 1). While serving, a\n"
    "database fault (a lock held by another program, a full disk, a damaged page) refuses the one\n"
    "operation that met it and calls off that table's round, its stakes going back to the players;\n"
    "the server goes on serving and says so in its log. A server killed in a round leaves the stakes\n"
    "in the database; they go back to the players when it, or a server given its tables, starts.\n"
    "A player seated at one server cannot sit at another meanwhile.\n";

std::atomic<bool> stopRequested{false};

void onSignal(int) {
    stopRequested = true;
}

struct Options {
    std::string address = "127.0.0.1";
    long port = 41101;
    std::string db = "zjh-server.db";
    std::string settings;
    std::optional<std::pair<int, int>> tables;
    std::string serverId;
    bool demo = false;
    std::vector<std::string> command;
};

std::optional<long> number(std::string_view text) {
    long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// "F-L" with 1 <= F <= L <= kHighestTable.
std::optional<std::pair<int, int>> tableRange(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = number(text.substr(0, dash));
    const auto last = number(text.substr(dash + 1));
    if (!first || !last || *first < 1 || *first > *last || *last > kHighestTable) return std::nullopt;
    return std::pair{static_cast<int>(*first), static_cast<int>(*last)};
}

int fail(const std::string& message) {
    std::cerr << "zjh-server: " << message << "\n(see zjh-server --help)\n";
    return 2;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Demo players for trying the game on one machine. The passwords are random on every run: a
// password written into the program would open these accounts on every installation.
struct DemoAccount {
    std::uint32_t id;
    const char* name;
    int icon;
};
constexpr DemoAccount demoAccounts[] = {
    {1001, "张三", 1},  {1002, "李四", 2}, {1003, "王五", 3},  {1004, "赵六", 4}, {1005, "小明", 5},
    {1006, "alice", 6}, {1007, "bob", 7},  {1008, "carol", 8}, {1009, "dave", 9}, {1010, "小红", 10},
};

std::string randomPassword() {
    constexpr std::string_view alphabet = "abcdefghijkmnpqrstuvwxyz23456789";
    std::string p;
    for (int i = 0; i < 10; ++i)
        p += alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))];
    return p;
}

void createDemoAccounts(Accounts& accounts) {
    for (const DemoAccount& d : demoAccounts) {
        const std::string password = randomPassword();
        if (!accounts.SetPassword(d.id, password)) accounts.Add(d.id, d.name, password, d.icon, 100000);
        std::cout << d.id << ':' << password << ' ' << d.name << '\n';
    }
    std::cout.flush();
}

int accountCommand(Accounts& accounts, const std::vector<std::string>& args) {
    if (args.size() >= 2 && args[1] == "list" && args.size() == 2) {
        for (const Account& a : accounts.List())
            std::cout << a.UserId << '\t' << a.Name << "\tcoins " << a.Coins << "\tsecond balance " << a.Bonus
                      << "\ticon " << a.Icon << '\n';
        return 0;
    }
    if (args.size() >= 4 && args[1] == "add") {
        const auto id = number(args[2]);
        if (!id || *id <= 0 || *id > 4294967295L)
            return fail("account add: the id is a number from 1 to 4294967295");
        long coins = 100000, icon = 0;
        for (std::size_t i = 4; i < args.size(); i += 2) {
            if (i + 1 >= args.size()) return fail("account add: " + args[i] + " needs a value");
            const auto v = number(args[i + 1]);
            if (args[i] == "--coins" && v)
                coins = *v;
            else if (args[i] == "--icon" && v)
                icon = *v;
            else
                return fail("account add: unknown or bad option " + args[i] + " " + args[i + 1]);
        }
        std::string password;
        std::getline(std::cin, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
        try {
            accounts.Add(static_cast<std::uint32_t>(*id), args[3], password, static_cast<int>(icon), coins);
        } catch (const std::invalid_argument& e) {
            return fail(std::string("account add: ") + e.what());
        }
        std::cout << "added account " << *id << '\n';
        return 0;
    }
    return fail("account: use \"account add ID NAME\" or \"account list\"");
}

int checkCommand(Accounts& accounts, const std::vector<std::string>& args) {
    if (args.size() != 1) return fail("check takes no arguments");
    const bool ok = accounts.IntegrityOk();
    std::cout << "integrity " << (ok ? "ok" : "FAILED") << '\n';
    try {
        std::int64_t coins = 0, bonus = 0;
        for (const Account& a : accounts.List()) {
            coins += a.Coins;
            bonus += a.Bonus;
        }
        std::cout << "coins " << coins << "\nstakes " << accounts.TotalCoins() - coins << "\nsecond balances "
                  << bonus << '\n';
    } catch (const DatabaseError& e) {
        std::cout << "the sums cannot be read: " << e.what() << '\n';
        return 1;
    }
    return ok ? 0 : 1;
}

// One step of the loop for one service. A fault (a database that refuses a write, a full disk)
// ends that step, not the server; the rounds and coins stay as the database holds them.
template <class Step> void guarded(const char* what, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        LogLine(std::string(what) + " failed: " + e.what());
    }
}

int serve(const Options& o, Accounts& accounts, const Settings& settings) {
    const auto address = zjh::IsNetFunc::ParseAddress(o.address);
    const auto gamePort = static_cast<std::uint16_t>(o.port);
    const auto roomPort = static_cast<std::uint16_t>((o.port + 5000) % 65536);
    UdpEndpoint game, room;
    game.Bind(*address, gamePort);
    room.Bind(*address, roomPort);
    // The speaker slots' media ports, relayed by the room service; a port that would wrap to 0 stays
    // unbound (its slot is silent).
    std::array<UdpEndpoint, 2> media;
    for (std::size_t i = 0; i < media.size(); ++i)
        if (const auto port = static_cast<std::uint16_t>(roomPort + 1 + i); port != 0)
            media[i].Bind(*address, port);
    // Password checks run on their own threads, so that logins never hold up the tables.
    Guards guards(settings, accounts, kHashWorkers);
    GameService gameService(accounts, settings, {}, &guards);
    const auto [firstTable, lastTable] = o.tables.value_or(std::pair{1, settings.Tables});
    gameService.ServeTables(firstTable, lastTable);
    RoomService roomService(accounts, settings, roomPort, &guards);
    roomService.SetTableLookup([&gameService](std::uint32_t userId) -> std::optional<int> {
        if (const Table* table = gameService.TableOf(userId)) return table->Number();
        return std::nullopt;
    });

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Taking the tables gives back the stakes of rounds a killed server never finished on them.
    const ServerLease lease{o.serverId.empty() ? ThisHost() + ":" + std::to_string(gamePort) : o.serverId,
                            firstTable, lastTable, kLeaseMs};
    for (int attempt = 1;; ++attempt) {
        try {
            if (const std::int64_t back = accounts.StartServing(lease))
                LogLine("returned " + std::to_string(back) + " coins staked in unfinished rounds");
            break;
        } catch (const std::runtime_error& e) {
            const bool taken = dynamic_cast<const TablesTaken*>(&e) != nullptr;
            if (!taken && !dynamic_cast<const DatabaseError*>(&e)) throw;
            if (attempt == kStartTries || stopRequested) {
                LogLine(std::string("cannot take the tables: ") + e.what());
                return 1;
            }
            if (attempt == 1) LogLine(std::string("waiting to take the tables: ") + e.what());
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    LogLine("serving: game " + o.address + ":" + std::to_string(gamePort) + ", room " + o.address + ":" +
            std::to_string(roomPort) + ", media +1 and +2, tables " + std::to_string(firstTable) + " to " +
            std::to_string(lastTable) + " as " + lease.ServerId + ", database " + accounts.Description());
    const auto inbox = std::make_unique<UdpEndpoint::Inbox>();
    // The services answer requests through these, so that no reply overtakes a gift's that waits
    // for its commit.
    DeferringEndpoint gameOut(game, accounts);
    DeferringEndpoint roomOut(room, accounts);
    std::int64_t lastTick = 0;
    std::int64_t lastRenewal = nowMs();
    std::int64_t lastRenewed = lastRenewal;
    bool tablesLost = false;
    while (!stopRequested) {
        std::array<pollfd, 5> fds{pollfd{game.Fd(), POLLIN, 0}, pollfd{room.Fd(), POLLIN, 0},
                                  pollfd{guards.Checks.WakeFd(), POLLIN, 0}, pollfd{media[0].Fd(), POLLIN, 0},
                                  pollfd{media[1].Fd(), POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), 100);
        if (ready < 0 && errno != EINTR) {
            LogLine("poll failed; stopping");
            break;
        }
        const std::int64_t now = nowMs();
        if (fds[2].revents & POLLIN) {
            guards.Checks.ClearWake();
            guarded("game login", [&] { gameService.FinishLogins(now, game); });
            roomService.SetNow(now);
            guarded("room login", [&] { roomService.FinishLogins(room); });
        }
        // Bounded batches keep one busy port from starving the other and the clock. Each batch is
        // taken in one system call and its replies go out in one when it is done. The gifts of the
        // pass share one commit, which ends the pass: none waits across the sleep in poll.
        {
            const Accounts::Batch gifts(accounts);
            for (int i = 0; i < 8; ++i) {
                const std::size_t n = game.ReceiveMany(*inbox);
                if (n == 0) break;
                const UdpEndpoint::Held held(game);
                for (std::size_t k = 0; k < n; ++k)
                    guarded("game request", [&] {
                        gameService.OnDatagram(inbox->From[k].Address, inbox->From[k].Port, inbox->Bytes(k),
                                               now, gameOut);
                    });
            }
            roomService.SetNow(now);
            for (int i = 0; i < 8; ++i) {
                const std::size_t n = room.ReceiveMany(*inbox);
                if (n == 0) break;
                const UdpEndpoint::Held held(room);
                for (std::size_t k = 0; k < n; ++k)
                    guarded("room request", [&] {
                        roomService.OnDatagram(inbox->From[k].Address, inbox->From[k].Port, inbox->Bytes(k),
                                               roomOut);
                    });
            }
            // What waited for the commit goes out in as few system calls as the rest.
            const UdpEndpoint::Held heldGame(game);
            const UdpEndpoint::Held heldRoom(room);
            accounts.CommitBatch();
        }
        for (std::size_t slot = 0; slot < media.size(); ++slot) {
            for (int i = 0; media[slot].IsBound() && i < 8; ++i) {
                const std::size_t n = media[slot].ReceiveMany(*inbox);
                if (n == 0) break;
                const UdpEndpoint::Held held(media[slot]);
                for (std::size_t k = 0; k < n; ++k)
                    guarded("media", [&] {
                        roomService.OnMediaDatagram(static_cast<std::uint8_t>(slot + 1),
                                                    inbox->From[k].Address, inbox->From[k].Port,
                                                    inbox->Bytes(k), media[slot]);
                    });
            }
        }
        if (now - lastTick >= 100) {
            lastTick = now;
            guarded("game tick", [&] { gameService.Tick(now, game); });
            guarded("room tick", [&] { roomService.Tick(now, room); });
        }
        if (now - lastRenewal >= kRenewEveryMs) {
            lastRenewal = now;
            guarded("renewing the lease on the tables", [&] {
                tablesLost = !accounts.RenewLease();
                if (tablesLost) return;
                // A lease that ran out meanwhile let other servers seat this one's players.
                if (now - lastRenewed >= kLeaseMs) gameService.ReclaimSeats(now, game);
                lastRenewed = now;
            });
            if (tablesLost) {
                // Another server took the tables after this one was silent for the whole lease: its
                // rounds and stakes are that server's now.
                LogLine("another server has taken tables " + std::to_string(firstTable) + " to " +
                        std::to_string(lastTable) + "; stopping");
                return 1;
            }
        }
    }
    // Rounds cut short give their stakes back, as a restart would.
    std::int64_t refunded = 0;
    guarded("returning the stakes", [&] { refunded = accounts.StopServing(); });
    LogLine("stopped" +
            (refunded ? "; returned " + std::to_string(refunded) + " staked coins" : std::string()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--version") {
            std::cout << "zjh-server " << ZJH_VERSION << '\n';
            return 0;
        } else if (a == "--demo-accounts") {
            o.demo = true;
        } else if (a == "--address" || a == "--port" || a == "--db" || a == "--settings" || a == "--tables" ||
                   a == "--server-id") {
            const auto v = value();
            if (!v) return fail(a + " needs a value");
            if (a == "--address")
                o.address = *v;
            else if (a == "--db")
                o.db = *v;
            else if (a == "--settings")
                o.settings = *v;
            else if (a == "--server-id")
                o.serverId = *v;
            else if (a == "--tables") {
                o.tables = tableRange(*v);
                if (!o.tables)
                    return fail("--tables needs FIRST-LAST with 1 <= FIRST <= LAST <= " +
                                std::to_string(kHighestTable) + ", not \"" + *v + "\"");
            } else {
                const auto p = number(*v);
                if (!p || *p < 1 || *p > 65535)
                    return fail("--port needs a number from 1 to 65535, not \"" + *v + "\"");
                o.port = *p;
            }
        } else if ((a == "account" || a == "check") && o.command.empty()) {
            o.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    if (!zjh::IsNetFunc::ParseAddress(o.address))
        return fail("--address needs an IPv4 address such as 127.0.0.1, not \"" + o.address + "\"");
    if ((o.port + 5000) % 65536 == 0)
        return fail("--port " + std::to_string(o.port) + " leaves no room port (port + 5000 wraps to 0)");
    if (o.db.empty()) return fail("--db needs a file name or a postgresql:// address");
    if (o.serverId.size() > 200) return fail("--server-id takes at most 200 bytes");

    try {
        const Settings settings = o.settings.empty() ? Settings{} : Settings::LoadFile(o.settings);
        // Only serving starts a new database. A command given a misspelt file name would otherwise
        // work on a new, empty database and leave it behind.
        if (!o.command.empty()) {
            std::error_code ec;
            if (!Accounts::IsPostgres(o.db) && !std::filesystem::exists(o.db, ec)) {
                std::cerr << "zjh-server: no database " << o.db << ": \"" << o.command[0]
                          << "\" works on an existing database; serving creates a new one\n";
                return 1;
            }
            Accounts accounts(o.db, Accounts::HashCost::Interactive, {}, Accounts::Missing::Refuse);
            return o.command[0] == "check" ? checkCommand(accounts, o.command)
                                           : accountCommand(accounts, o.command);
        }
        Accounts accounts(o.db);
        if (o.demo) createDemoAccounts(accounts);
        return serve(o, accounts, settings);
    } catch (const std::exception& e) {
        std::cerr << "zjh-server: " << e.what() << '\n';
        return 1;
    }
}
