// Any sequence of requests from four players and a stranger, with the clock moving between them,
// must leave coins + stakes + second balances exactly where they started and never crash. The
// input is read as a list of operations so that requests carry the keys the logins handed out.
#include "net/uZjhProtocol.h"
#include "server/core/Accounts.h"
#include "server/core/Log.h"
#include "server/core/Settings.h"
#include "server/game/GameService.h"

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace zjh;
using namespace zjh::server;

namespace {

// Every datagram comes from this one address, so the service tells players apart only by port.
constexpr std::uint32_t loopback = 16777343;
// Users 1 to 4 have accounts. who == 4 maps to user 5, which has none.
constexpr int players = 4;

// Captures the table key from each successful LoginReply, filed by the port 1000 + who, so that
// later requests can carry it. Every other send is dropped and reported as sent.
class Keys final : public UdpEndpoint {
public:
    bool Send(std::uint32_t, std::uint16_t port, std::span<const std::uint8_t> bytes) override {
        if (const auto r = decode<LoginReply>(bytes);
            r && r->result == 0 && port >= 1000 && port < 1000 + players)
            key[port - 1000] = r->tableKey;
        return true;
    }
    // Has one entry per `who`, including the stranger. The stranger's entry stays 0 because its
    // port falls outside the range that gets captured.
    std::array<std::int32_t, players + 1> key{};
};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    // Reading past the end yields 0, so an operation cut short by the input's end still forms a
    // whole request.
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    // Two input bytes form a value from 0 to 65535.
    std::int32_t word() { return static_cast<std::int32_t>(byte() | byte() << 8); }
};

// The sum that must not change: the database's coin total plus every account's Bonus.
std::int64_t everything(Accounts& db) {
    std::int64_t bonus = 0;
    for (const Account& a : db.List())
        bonus += a.Bonus;
    return db.TotalCoins() + bonus;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetLogEnabled(false);
    static const Settings settings;
    Accounts db(":memory:", Accounts::HashCost::Minimal);
    for (std::uint32_t id = 1; id <= players; ++id)
        db.Add(id, "p", "pw", 0, id == 4 ? 1500 : 100000);
    const std::int64_t start = everything(db);
    GameService service(db, settings);
    Keys net;
    std::int64_t now = 0;
    Reader in{data, size};
    while (in.more()) {
        const std::uint8_t op = in.byte();
        const int who = in.byte() % (players + 1); // the last one is a stranger without a login
        const auto user = static_cast<std::uint32_t>(who + 1);
        const auto port = static_cast<std::uint16_t>(1000 + who);
        std::int32_t key = net.key[static_cast<std::size_t>(who)];
        // When the high bit is set, the key's low bit is flipped, so the request carries a wrong
        // key.
        if (op & 0x80) key ^= 1;
        const std::int32_t position = 6 + who;
        wire::Bytes bytes;
        // Values 0 to 11 send a request, and 12 and 13 fall to the default, which only moves the
        // clock.
        switch (op % 14) {
        case 0:
            // Bit 0x40 picks a wrong password.
            bytes = encode(LoginRequest{user, (op & 0x40) ? "bad" : "pw", in.byte()});
            break;
        case 1:
            bytes = encode(ReadyRequest{user, key, position});
            break;
        case 2:
            bytes = encode(BetRequest{user, position, key, in.word(), (op & 0x40) != 0});
            break;
        case 3:
            bytes = encode(LookRequest{user, position, key});
            break;
        case 4:
            bytes = encode(CompareRequest{user, key, static_cast<std::uint32_t>(in.byte() % 6)});
            break;
        case 5:
            bytes = encode(FoldRequest{user, position, key});
            break;
        case 6:
            bytes = encode(LeaveRequest{user, position});
            break;
        case 7:
            bytes = encode(LogoutRequest{user, key});
            break;
        case 8:
            bytes = encode(Heartbeat{user, key});
            break;
        case 9:
            bytes = encode(TableChat{user, "x", key, std::string(in.byte() % 4, 'a')});
            break;
        case 10:
            // A braced initialiser evaluates left to right, so the bytes are read in order. The
            // last field ranges from -100 to 65435.
            bytes = encode(GiftRequest{user, key, in.byte() % 6u, 100 + in.byte() % 12, in.word() - 100});
            break;
        case 11: {
            const std::size_t n = in.byte() % 64;
            for (std::size_t i = 0; i < n; ++i)
                bytes.push_back(in.byte());
            break;
        }
        default:
            // Moves the clock by up to 65535 × 100 ms and lets the service run its timers.
            now += in.word() * 100;
            service.Tick(now, net);
            break;
        }
        if (!bytes.empty()) service.OnDatagram(loopback, port, bytes, now, net);
        // Checked after every operation, so the abort happens on the first operation that changes
        // the sum.
        if (everything(db) != start) {
            std::fprintf(stderr, "coins changed: %lld instead of %lld\n",
                         static_cast<long long>(everything(db)), static_cast<long long>(start));
            std::abort();
        }
    }
    return 0;
}
