// Two game services sharing one accounts database, as two servers do: each seats players at its
// own tables only, and a player seated at one is refused at the other until they leave.
#include "GameFixture.h"

#include "server/CapturingEndpoint.h"
#include "server/DatabaseFiles.h"
#include "server/game/GameService.h"

#include <chrono>
#include <memory>
#include <thread>

namespace zjh::server::test {
namespace {

constexpr std::uint32_t addrA = 16777343; // 127.0.0.1
constexpr std::uint32_t addrB = 33554559; // 127.0.0.2

struct Server {
    Server(const std::string& path, const Settings& settings, const char* id, int first, int last,
           int leaseMs = 60000)
        : db(path, Accounts::HashCost::Minimal), service(db, settings) {
        db.StartServing({id, first, last, leaseMs});
        service.ServeTables(first, last);
    }
    // The login's reply, or nothing.
    std::optional<LoginReply> Login(std::uint32_t address, std::uint32_t user, std::int32_t position) {
        net.Take();
        service.OnDatagram(address, 5000, encode(LoginRequest{user, "pw", position}), 1000, net);
        for (const SentDatagram& d : net.Take())
            if (auto r = decode<LoginReply>(d.bytes)) return r;
        return std::nullopt;
    }
    void Logout(std::uint32_t address, std::uint32_t user, std::int32_t key) {
        service.OnDatagram(address, 5000, encode(LogoutRequest{user, key}), 1000, net);
    }
    Accounts db;
    GameService service;
    CapturingEndpoint net;
};

class SharedAccountsTest : public Quiet {
protected:
    SharedAccountsTest() {
        Accounts setup(file.Path(), Accounts::HashCost::Minimal);
        setup.Add(1, "a", "pw", 0, 100000);
        setup.Add(2, "b", "pw", 0, 100000);
    }
    TempDb file;
    Settings settings;
};

TEST_F(SharedAccountsTest, EachServerSeatsAtItsOwnTablesAndAPlayerAtOneOnly) {
    Server east(file.Path(), settings, "east", 1, 3);
    Server west(file.Path(), settings, "west", 4, 9);
    // Asked for table 5, the player is seated at east's first table; west seats at 4 to 9.
    const auto atEast = east.Login(addrA, 1, 5 * 6 + 2);
    ASSERT_TRUE(atEast);
    EXPECT_EQ(atEast->result, 0);
    EXPECT_EQ(atEast->player.position, 1 * 6 + 2);
    const auto b = west.Login(addrB, 2, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->player.position / 6, 4);

    const auto twice = west.Login(addrB + 1, 1, 5 * 6);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->result, 1) << "seated at east";
    EXPECT_EQ(west.service.TableOf(1), nullptr);

    east.Logout(addrA, 1, atEast->tableKey);
    const auto moved = west.Login(addrB + 1, 1, 5 * 6);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->result, 0);
    EXPECT_EQ(moved->player.position, 5 * 6);
    const auto back = east.Login(addrA, 1, 6);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->result, 1) << "seated at west now";
}

// A server cut off from the database past its lease finds, once back, that another server seated
// one of its players meanwhile: that player's seat here goes.
TEST_F(SharedAccountsTest, APlayerSeatedElsewhereWhileTheLeaseLapsedLosesTheSeatHere) {
    Server east(file.Path(), settings, "east", 1, 3, 200);
    Server west(file.Path(), settings, "west", 4, 9);
    const auto a = east.Login(addrA, 1, 6);
    const auto b = east.Login(addrB, 2, 7);
    ASSERT_TRUE(a && b);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto moved = west.Login(addrB + 1, 1, 4 * 6);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->result, 0);
    ASSERT_TRUE(east.db.RenewLease()) << "nobody took east's tables";
    east.service.ReclaimSeats(2000, east.net);
    EXPECT_EQ(east.service.TableOf(1), nullptr);
    EXPECT_NE(east.service.TableOf(2), nullptr) << "player 2 sat nowhere else";
    EXPECT_NE(west.service.TableOf(1), nullptr);
}

} // namespace
} // namespace zjh::server::test
