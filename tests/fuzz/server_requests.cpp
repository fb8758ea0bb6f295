// Any sequence of requests to the game service and the room service, from four players and a
// stranger, with the clock moving between them, must never crash, must leave coins + stakes +
// second balances exactly where they started, must keep every room within six members, and must
// send the stranger no more than the budget of replies to senders without a session. The input is
// read as a list of operations so that requests carry the keys and connection ids the logins
// handed out. The two services share their guards and the room asks the game where a player
// sits, as in the server.
#include "net/WireBytes.h"
#include "net/uZjhProtocol.h"
#include "room/uavProtocol.h"
#include "server/core/Accounts.h"
#include "server/core/Guards.h"
#include "server/core/Log.h"
#include "server/core/Settings.h"
#include "server/game/GameService.h"
#include "server/room/RoomService.h"
#include "tests/fuzz/RememberedHashes.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace zjh;
using namespace zjh::server;

namespace {

constexpr std::uint32_t loopback = 16777343;
constexpr int players = 4;
constexpr int stranger = players; // the last sender never has an account
constexpr std::uint16_t gamePortBase = 1000;
constexpr std::uint16_t roomPortBase = 2000;

// The key an accepting game login reply hands out, and the connection id of an accepting room login
// reply. They are read where the records keep them: decoding a whole reply (its table of gifts)
// would cost more than making it. Checked against the encoders when the fuzzer starts.
std::optional<std::int32_t> acceptedKey(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kKey = 140, kResult = 588;
    if (gameCode(bytes) != static_cast<std::int32_t>(LoginReply::kCode) || bytes.size() < LoginReply::kSize ||
        bytes[kResult] != 0)
        return std::nullopt;
    return wire::getI32(bytes, kKey);
}

std::optional<std::uint32_t> acceptedConnId(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kResult = 5, kConnId = 34;
    if (roomCode(bytes) != static_cast<std::uint8_t>(RoomLoginReply::kCode) ||
        bytes.size() < RoomLoginReply::kSize || bytes[kResult] != 0)
        return std::nullopt;
    return wire::getU32(bytes, kConnId);
}

// Keeps what the logins handed out, and counts what reached the stranger.
class Net final : public UdpEndpoint {
public:
    bool Send(std::uint32_t, std::uint16_t port, std::span<const std::uint8_t> bytes) override {
        const int who = port >= roomPortBase ? port - roomPortBase : port - gamePortBase;
        if (who < 0 || who > players) std::abort(); // nobody else ever sent anything
        if (who == stranger) toStranger += bytes.size();
        if (port < roomPortBase) {
            if (const auto k = acceptedKey(bytes)) key[who] = *k;
        } else if (const auto c = acceptedConnId(bytes)) {
            connId[who] = *c;
        }
        return true;
    }
    std::array<std::int32_t, players + 1> key{};
    std::array<std::uint32_t, players + 1> connId{};
    std::uint64_t toStranger = 0;
};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int32_t word() { return static_cast<std::int32_t>(byte() | byte() << 8); }
};

std::int64_t everything(Accounts& db) {
    std::int64_t bonus = 0;
    for (const Account& a : db.List())
        bonus += a.Bonus;
    return db.TotalCoins() + bonus;
}

[[noreturn]] void fail(const char* what, long long got, long long limit) {
    std::fprintf(stderr, "%s: %lld, limit %lld\n", what, got, limit);
    std::abort();
}

[[noreturn]] void broken(const char* what, sqlite3* db) {
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
    std::abort();
}

// The players' accounts as each input starts. Hashing their passwords and emptying the database
// through the accounts cost more than a short input's requests, so the accounts are made once and
// copied back for every input: the database is an in-memory one shared with a connection of the
// fuzzer's own, which keeps a copy of every table and writes it back with statements prepared once.
//
// The accounts remember a password that matched, by the hash it matched, until they are emptied. So
// that no input starts with a remembered password, each player has two hashes of the same
// password (all players share them), and one that was remembered is replaced by the other before
// the next input.
class Players final {
public:
    Players() {
        for (std::uint32_t id = 1; id <= players; ++id)
            db_.Add(id, "p", kPassword, 0, id == 4 ? 1500 : 100000);
        first_ = db_.StoredHash(1).value_or("");
        other_ = NewPasswordHash(kPassword, db_.HashOps(), db_.HashMemory());
        if (sqlite3_open_v2(kName, &copy_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            broken("cannot open the accounts' copy", copy_);
        Exec("ATTACH ':memory:' AS start");
        std::vector<std::string> tables;
        {
            sqlite3_stmt* list =
                Prepare("SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name NOT "
                        "LIKE 'sqlite_%'");
            while (sqlite3_step(list) == SQLITE_ROW)
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            sqlite3_finalize(list);
        }
        restore_.push_back(Prepare("BEGIN"));
        // This connection does not enforce foreign keys: the tables may be emptied in any order.
        for (const std::string& t : tables)
            restore_.push_back(Prepare(("DELETE FROM main.\"" + t + "\"").c_str()));
        for (const std::string& t : tables) {
            Exec(("CREATE TABLE start.\"" + t + "\" AS SELECT * FROM main.\"" + t + "\"").c_str());
            restore_.push_back(
                Prepare(("INSERT INTO main.\"" + t + "\" SELECT * FROM start.\"" + t + "\"").c_str()));
        }
        restore_.push_back(Prepare("COMMIT"));
        setHash_ = Prepare("UPDATE main.accounts SET password_hash = ?2 WHERE user_id = ?1");
        restoredAt_ = db_.Changes();
    }
    ~Players() {
        for (sqlite3_stmt* s : restore_)
            sqlite3_finalize(s);
        sqlite3_finalize(setHash_);
        sqlite3_close(copy_);
    }
    Players(const Players&) = delete;
    Players& operator=(const Players&) = delete;

    // The accounts as they were made, with no stake and no remembered password.
    Accounts& Fresh() {
        // A password is remembered only once it matched its hash.
        if (PasswordsMatched() != matched_) {
            matched_ = PasswordsMatched();
            for (std::uint32_t id = 1; id <= players; ++id)
                if (db_.RememberedLogin(id, kPassword)) otherHash_[id] = !otherHash_[id];
        }
        // Most inputs write nothing: then nothing needs copying back.
        if (db_.Changes() != restoredAt_) {
            for (sqlite3_stmt* s : restore_)
                Run(s);
            restoredAt_ = db_.Changes();
            storedOther_ = {};
        }
        for (std::uint32_t id = 1; id <= players; ++id)
            if (otherHash_[id] != storedOther_[id]) {
                const std::string& hash = otherHash_[id] ? other_ : first_;
                sqlite3_bind_int64(setHash_, 1, id);
                sqlite3_bind_text(setHash_, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC);
                Run(setHash_);
                storedOther_[id] = otherHash_[id];
            }
        return db_;
    }

private:
    void Run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) broken("cannot restore the accounts", copy_);
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(copy_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) broken(sql, copy_);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(copy_, sql, -1, &s, nullptr) != SQLITE_OK) broken(sql, copy_);
        return s;
    }

    static constexpr const char* kName = "file:zjh-fuzz-accounts?mode=memory&cache=shared";
    static constexpr const char* kPassword = "pw";
    Accounts db_{kName, Accounts::HashCost::Minimal};
    // The hash every account was made with, and the other one.
    std::string first_;
    std::string other_;
    // Which hash each account is to have, and which it has.
    std::array<bool, players + 1> otherHash_{};
    std::array<bool, players + 1> storedOther_{};
    std::int64_t restoredAt_ = 0;
    sqlite3* copy_ = nullptr;
    std::vector<sqlite3_stmt*> restore_;
    sqlite3_stmt* setHash_ = nullptr;
    std::uint64_t matched_ = PasswordsMatched();
};

wire::Bytes gameRequest(std::uint8_t op, Reader& in, std::uint32_t user, std::int32_t key) {
    const std::int32_t position = 6 + static_cast<std::int32_t>(user) - 1;
    switch (op % 12) {
    case 0:
        return encode(LoginRequest{user, (op & 0x40) ? "bad" : "pw", in.byte()});
    case 1:
        return encode(ReadyRequest{user, key, position});
    case 2:
        return encode(BetRequest{user, position, key, in.word(), (op & 0x40) != 0});
    case 3:
        return encode(LookRequest{user, position, key});
    case 4:
        return encode(CompareRequest{user, key, static_cast<std::uint32_t>(in.byte() % 6)});
    case 5:
        return encode(FoldRequest{user, position, key});
    case 6:
        return encode(LeaveRequest{user, position});
    case 7:
        return encode(LogoutRequest{user, key});
    case 8:
        return encode(Heartbeat{user, key});
    case 9:
        return encode(TableChat{user, "x", key, std::string(in.byte() % 4, 'a')});
    case 10:
        return encode(GiftRequest{user, key, in.byte() % 6u, 100 + in.byte() % 12, in.word() - 100});
    default: {
        wire::Bytes bytes(in.byte() % 64);
        for (auto& b : bytes)
            b = in.byte();
        return bytes;
    }
    }
}

wire::Bytes roomRequest(std::uint8_t op, Reader& in, std::uint32_t user, std::int32_t table,
                        std::uint32_t connId) {
    switch (op % 6) {
    case 0:
        return encode(RoomLogin{table, user, (op & 0x40) ? "bad" : "pw"});
    case 1:
        return encode(RoomChat{table, static_cast<std::int32_t>(user),
                               std::string(in.byte() % 4, (op & 0x40) ? ' ' : 'a')});
    case 2: {
        constexpr RoomCode codes[] = {RoomCode::Logout, RoomCode::KeepAlive, RoomCode::MicUp,
                                      RoomCode::MicDown};
        return encode(RoomHeader{codes[in.byte() % 4], table, user, connId});
    }
    case 3:
        return encode(GiftSend{table, user, connId, static_cast<std::int32_t>(in.byte() % 6),
                               100 + in.byte() % 12, in.word() - 100});
    default: {
        wire::Bytes bytes(in.byte() % 64);
        for (auto& b : bytes)
            b = in.byte();
        return bytes;
    }
    }
}

} // namespace

// Every input builds its services anew and frees under a megabyte even at full length, so a
// quarantine of 32 MB still keeps all that an input freed (and what the dozens before it freed)
// poisoned. With ASan's default of 256 MB each allocation lands on memory long out of the caches,
// often on pages not yet mapped: a login-heavy input of 2 KB took twice as long.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoginReply game;
    game.tableKey = -123456789;
    RoomLoginReply room;
    room.connId = 3000000000u;
    const bool readsAccepted =
        acceptedKey(encode(game)) == game.tableKey && acceptedConnId(encode(room)) == room.connId;
    game.result = room.result = 1;
    if (!readsAccepted || acceptedKey(encode(game)) || acceptedConnId(encode(room))) {
        std::fprintf(stderr,
                     "the login replies no longer keep their result and key where the fuzzer reads them\n");
        std::abort();
    }
    // The shared in-memory database is named by a URI; without this it would be a file of that name.
    if (sqlite3_config(SQLITE_CONFIG_URI, 1) != SQLITE_OK) {
        std::fprintf(stderr, "SQLite would not take URI names\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetLogEnabled(false);
    static const Settings settings;
    static Players made;
    Accounts& db = made.Fresh();
    const std::int64_t start = everything(db);
    Guards guards(settings, db);
    GameService game(db, settings, {}, &guards);
    RoomService room(db, settings, 7000, &guards);
    room.SetTableLookup([&game](std::uint32_t userId) -> std::optional<int> {
        if (const Table* t = game.TableOf(userId)) return t->Number();
        return std::nullopt;
    });
    Net net;
    std::array<std::int32_t, players + 1> roomTable{};
    std::int64_t now = 0;
    // Summing the accounts is the costliest check of a step; nothing moves coins without a write.
    std::int64_t checkedChanges = db.Changes();
    Reader in{data, size};
    while (in.more()) {
        const std::uint8_t op = in.byte();
        const std::uint8_t target = in.byte();
        const int who = target % (players + 1);
        const auto user = static_cast<std::uint32_t>(who + 1);
        const bool wrongKey = (op & 0x80) != 0;
        if ((target & 0xC0) == 0xC0) {
            // The clock moves; both services tick.
            now += in.word() * 100;
            game.Tick(now, net);
            room.Tick(now, net);
        } else if (target & 0x80) {
            if (op % 6 == 0) roomTable[who] = in.byte() % 4;
            const std::uint32_t connId = net.connId[who] ^ (wrongKey ? 1u : 0u);
            room.SetNow(now);
            room.OnDatagram(loopback, static_cast<std::uint16_t>(roomPortBase + who),
                            roomRequest(op, in, user, roomTable[who], connId), net);
        } else {
            const std::int32_t key = net.key[who] ^ (wrongKey ? 1 : 0);
            game.OnDatagram(loopback, static_cast<std::uint16_t>(gamePortBase + who),
                            gameRequest(op, in, user, key), now, net);
        }
        if (db.Changes() != checkedChanges) {
            checkedChanges = db.Changes();
            if (const std::int64_t total = everything(db); total != start)
                fail("coins changed", total, start);
        }
        if (room.MemberCount() > players)
            fail("room members", static_cast<long long>(room.MemberCount()), players);
        for (std::uint32_t id = 1; id <= players; ++id)
            if (const auto r = room.RoomOf(id); r && (*r < 1 || *r > settings.Tables))
                fail("room number", *r, 1);
        // The reply budget refills by its rate from a full bucket: never more than that in total.
        const long long budget =
            (static_cast<long long>(settings.ReplyBytesPerSecond) * (1000 + now) + 999) / 1000;
        if (static_cast<long long>(net.toStranger) > budget)
            fail("bytes to the stranger", static_cast<long long>(net.toStranger), budget);
    }
    return 0;
}
