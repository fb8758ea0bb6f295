// Whole rounds between the real zjh-server and scripted clients over loopback, checked byte for
// byte where the clients depend on the values: units, pot, next actor, compare stake, round end.
#include "ServerProcess.h"

#include "net/uZjhProtocol.h"
#include "room/uavProtocol.h"

#include <gtest/gtest.h>

#include <map>

namespace zjh::e2e {
namespace {

using namespace std::chrono_literals;

// The starting balance of each demo account. The conservation checks assume ten such accounts,
// hence 10 * demoCoins.
constexpr std::int64_t demoCoins = 100000;

// Expected records written field by field, independent of the encoder.
struct Le {
    wire::Bytes b;
    // Writes the low byte first. i(1011) gives F3 03 00 00, and i(-1) gives four FF bytes.
    Le& i(std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Le& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Le& zeros(int n) {
        b.insert(b.end(), static_cast<std::size_t>(n), 0);
        return *this;
    }
};

// Reads the field back as signed, so -1 card slots and negative fields compare as written.
std::int32_t at(const wire::Bytes& b, std::size_t offset) {
    return static_cast<std::int32_t>(wire::getU32(b, offset));
}

struct Player {
    ScriptedClient client;
    std::uint32_t id = 0;
    std::int32_t key = 0;
    std::int32_t position = 0;
};

class ServerRoundTest : public ::testing::Test {
protected:
    // Each test starts with its own running server. On failure the server's log is printed.
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.Log(); }

    // Logs the demo account `index` in at `position` and checks the reply's fixed fields.
    void Login(Player& p, std::size_t index, std::int32_t position, std::int64_t coins = demoCoins) {
        ASSERT_LT(index, server.Logins().size());
        p.id = server.Logins()[index].UserId;
        p.client.Send(encode(LoginRequest{p.id, server.Logins()[index].Password, position}));
        // Code 1002 answers a login. The offsets checked below are positions in its fixed 620-byte
        // record.
        const auto reply = p.client.Next(1002);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->size(), 620u);
        // 0 here means accepted. The wrong-password case below shows 1.
        EXPECT_EQ((*reply)[588], 0) << "accepted";
        EXPECT_EQ(at(*reply, 4), static_cast<std::int32_t>(p.id));
        EXPECT_EQ(at(*reply, 4 + 26), coins);
        EXPECT_EQ(at(*reply, 4 + 42), position);
        EXPECT_EQ(at(*reply, 592), 10) << "ante";
        EXPECT_EQ(at(*reply, 600), 1000) << "one-bet maximum";
        EXPECT_EQ(at(*reply, 604), 10000) << "personal maximum";
        EXPECT_EQ(at(*reply, 612), 10) << "blind unit";
        EXPECT_EQ(at(*reply, 616), 20) << "open unit";
        EXPECT_EQ(at(*reply, 144), 10) << "ten gifts";
        EXPECT_EQ(at(*reply, 148), 101);
        // This key goes into every later request from this player. A foreign key is shown below to
        // draw no answer.
        p.key = at(*reply, 140);
        p.position = position;
        // Waiting here takes the 1006 snapshot out of the inbox, so it never appears in a later
        // Drain.
        ASSERT_TRUE(p.client.Next(1006)) << "the table snapshot follows";
    }

    ServerProcess server;
};

TEST_F(ServerRoundTest, AWholeRoundReachesEveryClientByteForByte) {
    // Three players who log in at positions 6, 7 and 8 with demo accounts 0, 1 and 2.
    Player p[3]{Player{ScriptedClient(server.Port())}, Player{ScriptedClient(server.Port())},
                Player{ScriptedClient(server.Port())}};
    {
        ScriptedClient wrong(server.Port());
        // A wrong password on a separate socket gets a reply, and account 0 can still log in right
        // after.
        wrong.Send(encode(LoginRequest{server.Logins()[0].UserId, "not-the-password", 6}));
        const auto reply = wrong.Next(1002);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)[588], 1) << "wrong password";
    }
    for (int k = 0; k < 3; ++k)
        Login(p[k], static_cast<std::size_t>(k), 6 + k);
    for (auto& x : p)
        x.client.Send(encode(ReadyRequest{x.id, x.key, x.position}));
    // The same round-start record goes to every client. Its 6 matches the position that makes the
    // first bet below.
    const wire::Bytes roundStart = Le().i(1009).i(6).b;
    for (auto& x : p) {
        const auto start = x.client.Next(1009);
        ASSERT_TRUE(start);
        EXPECT_EQ(*start, roundStart);
        // Draining whatever follows the round start lets the silence check below see only answers
        // to its own datagrams.
        x.client.Drain(50ms);
    }

    // Nothing forged, short or out of turn gets an answer or moves a coin.
    ScriptedClient stranger(server.Port());
    // In turn: a stranger's socket with the right key, a request cut to 23 bytes, position 7
    // acting out of turn, and position 6 using 7's key.
    stranger.Send(encode(BetRequest{p[0].id, 6, p[0].key, 10, false}));
    wire::Bytes cut = encode(BetRequest{p[0].id, 6, p[0].key, 10, false});
    cut.resize(23);
    p[0].client.Send(cut);
    p[1].client.Send(encode(BetRequest{p[1].id, 7, p[1].key, 10, false}));
    p[0].client.Send(encode(BetRequest{p[0].id, 6, p[1].key, 10, false}));
    for (auto& x : p)
        EXPECT_TRUE(x.client.Drain(300ms).empty());

    // A blind follow of 10 by position 6.
    p[0].client.Send(encode(BetRequest{p[0].id, 6, p[0].key, 10, false}));
    // Code, 4 zero bytes, amount 10, actor 6, next actor 7, looked flag 0 with 3 pad bytes, then
    // the actor's balance 100000 - 10 ante - 10 bet, and the pot: 30 of antes + 10 = 40.
    const wire::Bytes bet1 = Le().i(1011).zeros(4).i(10).i(6).i(7).u8(0).zeros(3).i(demoCoins - 20).i(40).b;
    for (auto& x : p)
        EXPECT_EQ(x.client.Next(1011), bet1);

    // Position 7 looks: its own copy alone carries cards.
    p[1].client.Send(encode(LookRequest{p[1].id, 7, p[1].key}));
    const auto seen = p[1].client.Next(1013);
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->size(), 20u);
    const std::array<std::int32_t, 3> cardsOf7{at(*seen, 8), at(*seen, 12), at(*seen, 16)};
    for (const auto c : cardsOf7) {
        EXPECT_GE(c, 0);
        EXPECT_LT(c, 52);
    }
    for (int k : {0, 2})
        EXPECT_EQ(p[k].client.Next(1013), Le().i(1013).i(7).i(-1).i(-1).i(-1).b);

    // The looked follow pays double the unit; the pot counts the antes.
    p[1].client.Send(encode(BetRequest{p[1].id, 7, p[1].key, 20, true}));
    // A looked player pays 20 for a unit of 10. Position 7's balance is 100000 - 10 - 20, the pot
    // is 40 + 20 = 60, and position 8 acts next.
    const wire::Bytes bet2 = Le().i(1011).zeros(4).i(20).i(7).i(8).u8(1).zeros(3).i(demoCoins - 30).i(60).b;
    for (auto& x : p)
        EXPECT_EQ(x.client.Next(1011), bet2);
    p[2].client.Send(encode(BetRequest{p[2].id, 8, p[2].key, 10, false}));
    // The pot is 60 + 10 = 70, and the turn returns to position 6.
    const wire::Bytes bet3 = Le().i(1011).zeros(4).i(10).i(8).i(6).u8(0).zeros(3).i(demoCoins - 20).i(70).b;
    for (auto& x : p)
        EXPECT_EQ(x.client.Next(1011), bet3);

    // Position 6, on its second turn, compares with 7 and stakes the blind unit.
    p[0].client.Send(encode(CompareRequest{p[0].id, p[0].key, p[1].id}));
    // The bystander at position 8 is read first. The comparing pair are checked against the same
    // bytes after.
    const auto cmp = p[2].client.Next(1015);
    ASSERT_TRUE(cmp);
    const std::int32_t winner = at(*cmp, 12);
    ASSERT_TRUE(winner == 6 || winner == 7);
    // The loser of the comparison leaves the round. If 6 wins, 7 is out and 8 acts next. If 7
    // wins, 7 acts next.
    const std::int32_t next = winner == 6 ? 8 : 7;
    // Position 6 stakes 10 more, so its balance is 100000 - 30 and the pot is 70 + 10 = 80. The
    // last field is the stake of 10.
    const wire::Bytes compare = Le().i(1015).i(6).i(7).i(winner).i(next).i(demoCoins - 30).i(80).i(10).b;
    EXPECT_EQ(*cmp, compare);
    for (int k : {0, 1})
        EXPECT_EQ(p[k].client.Next(1015), compare);

    // The next actor folds and the other one wins the pot of 80.
    Player& folder = p[next - 6];
    folder.client.Send(encode(FoldRequest{folder.id, folder.position, folder.key}));
    // Two players remain, `next` and one other. If 8 folds, 6 wins. If 7 folds (6 lost the
    // comparison), 8 wins.
    const std::int32_t roundWinner = next == 8 ? 6 : 8;
    // Totals per position: 6 paid 10+10+10, 7 paid 10+20, and 8 paid 10+10.
    const std::int32_t staked[3] = {30, 30, 20};
    // For example, if 8 wins: 100000 - 20 + 80 = 100080.
    const std::int64_t winnerCoins = demoCoins - staked[roundWinner - 6] + 80;
    for (int k = 0; k < 3; ++k) {
        const auto end = p[k].client.Next(1019);
        ASSERT_TRUE(end) << k;
        ASSERT_EQ(end->size(), 136u);
        Le head;
        // A 16-byte head followed by six (position, change) pairs of 8 bytes makes 64 bytes.
        // Unused seats are -1 with 0. The winner's change is 80 minus its own stake.
        head.i(1019).i(0).i(static_cast<std::int32_t>(winnerCoins)).i(roundWinner);
        for (int s = 0; s < 6; ++s) {
            if (s < 3)
                head.i(6 + s).i(6 + s == roundWinner ? 80 - staked[s] : -staked[s]);
            else
                head.i(-1).i(0);
        }
        EXPECT_EQ(wire::Bytes(end->begin(), end->begin() + 64), head.b) << "player " << k;
        // Own cards always; the compared pair see each other; nobody sees the third hand.
        for (int s = 0; s < 6; ++s) {
            // Seats 0 and 1 are positions 6 and 7, the compared pair, so players 0 and 1 see both.
            // Cards start at byte 64, 12 bytes per seat, so six seats end at 136.
            const bool visible = s == k || (k < 2 && s < 2);
            for (int j = 0; j < 3; ++j) {
                const std::int32_t c = at(*end, 64 + 12 * s + 4 * j);
                if (visible) {
                    EXPECT_TRUE(c >= 0 && c < 52) << "player " << k << " seat " << s;
                } else {
                    EXPECT_EQ(c, -1) << "player " << k << " seat " << s;
                }
            }
        }
        // Player 1's hand in the round end must match the cards its earlier look showed.
        if (k == 1) {
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(at(*end, 64 + 12 + 4 * j), cardsOf7[j]);
        }
    }
    EXPECT_EQ(server.TotalCoins(), 10 * demoCoins) << "coins are conserved";
    // SIGTERM is expected to give a normal exit with code 0.
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ServerRoundTest, AKillNineLosesNothingAlreadyReported) {
    Player a{ScriptedClient(server.Port())}, b{ScriptedClient(server.Port())};
    Login(a, 3, 12);
    Login(b, 4, 13);
    a.client.Send(encode(ReadyRequest{a.id, a.key, 12}));
    b.client.Send(encode(ReadyRequest{b.id, b.key, 13}));
    ASSERT_TRUE(b.client.Next(1009));
    // Player a bets 10 blind and b folds. The pot is 10 + 10 + 10 = 30, so a ends at 100000 - 20 +
    // 30 = 100010 and b at 100000 - 10.
    a.client.Send(encode(BetRequest{a.id, 12, a.key, 10, false}));
    ASSERT_TRUE(b.client.Next(1011));
    b.client.Send(encode(FoldRequest{b.id, 13, b.key}));
    const auto end = a.client.Next(1019);
    ASSERT_TRUE(end);
    const std::int32_t reported = at(*end, 8);
    EXPECT_EQ(reported, demoCoins + 10);
    // After SIGKILL, the database must already hold the balances reported before it.
    server.Kill();
    std::map<std::uint32_t, std::int64_t> after;
    for (const auto& [id, c] : server.Coins())
        after[id] = c;
    EXPECT_EQ(after[a.id], reported);
    EXPECT_EQ(after[b.id], demoCoins - 10);

    // A round cut by a kill gives the stakes back when the server comes up again.
    ASSERT_TRUE(server.Start()) << server.Log();
    Player c{ScriptedClient(server.Port())}, d{ScriptedClient(server.Port())};
    // Login checks that the reply carries the balance kept through the kill.
    Login(c, 3, 12, after[a.id]);
    Login(d, 4, 13, after[b.id]);
    c.client.Send(encode(ReadyRequest{c.id, c.key, 12}));
    d.client.Send(encode(ReadyRequest{d.id, d.key, 13}));
    ASSERT_TRUE(d.client.Next(1009));
    // The stakes out are 10 + 10 antes plus the bet of 500, which is the 520 checked after the
    // kill.
    c.client.Send(encode(BetRequest{c.id, 12, c.key, 500, false}));
    ASSERT_TRUE(d.client.Next(1011));
    server.Kill();
    EXPECT_EQ(server.TotalCoins(), 10 * demoCoins - 520) << "the stakes are out of the balances";
    // Restarting gives the stakes back. After a clean Stop, every balance equals its value from
    // before the cut round.
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_EQ(server.Stop(), 0);
    std::map<std::uint32_t, std::int64_t> restored;
    for (const auto& [id, coins] : server.Coins())
        restored[id] = coins;
    EXPECT_EQ(restored, after);
    EXPECT_EQ(server.TotalCoins(), 10 * demoCoins);
}

TEST_F(ServerRoundTest, TheRoomServiceAnswersOnTheGamePortPlus5000) {
    Player p{ScriptedClient(server.Port())};
    Login(p, 0, 6);
    ScriptedClient room(static_cast<std::uint16_t>(server.Port() + 5000));
    room.Send(encode(RoomLogin{1, p.id, server.Logins()[0].Password}));
    std::vector<wire::Bytes> got;
    // Up to 50 drains of 100 ms, about 5 s, until both datagrams have come.
    for (int i = 0; i < 50 && got.size() < 2; ++i)
        for (auto& d : room.Drain(100ms))
            got.push_back(std::move(d));
    ASSERT_EQ(got.size(), 2u) << "the login reply and the member list";
    // The first datagram is taken as the login reply and the second as the member list, in arrival
    // order.
    const auto reply = decode<RoomLoginReply>(got[0]);
    ASSERT_TRUE(reply);
    EXPECT_EQ(got[0].size(), 546u);
    EXPECT_EQ(reply->result, 0);
    EXPECT_EQ(reply->roomUserId, static_cast<std::int32_t>(p.id));
    EXPECT_EQ(reply->coins, demoCoins);
    EXPECT_EQ(reply->gifts.count, 10);
    EXPECT_EQ(got[1].size(), 136u);
    EXPECT_EQ(server.Stop(), 0);
}

} // namespace
} // namespace zjh::e2e
