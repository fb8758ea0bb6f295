// A player whose line dropped comes back with a login from the same socket or a new one: the
// running round is shown again from the table's round log, and a seated client's heartbeat is
// answered so that it can tell a quiet table from a dead line.
#include "../CapturingEndpoint.h"
#include "GameFixture.h"

#include "server/game/GameService.h"
#include "server/game/RoundLog.h"

namespace zjh::server::test {
namespace {

constexpr std::uint32_t addrA = 16777343; // 127.0.0.1
constexpr std::uint32_t addrB = 33554559; // 127.0.0.2
constexpr std::uint32_t addrX = 50331775; // 127.0.0.3
constexpr std::int64_t startCoins = 100000;

std::vector<wire::Bytes> To(const std::vector<SentDatagram>& sent, std::uint32_t address) {
    std::vector<wire::Bytes> found;
    for (const SentDatagram& s : sent)
        if (s.address == address) found.push_back(s.bytes);
    return found;
}

std::vector<std::int32_t> Codes(const std::vector<wire::Bytes>& records) {
    std::vector<std::int32_t> codes;
    for (const wire::Bytes& r : records)
        codes.push_back(gameCode(r).value_or(0));
    return codes;
}

template <class Record> Record Decoded(const wire::Bytes& bytes) {
    const auto r = decode<Record>(bytes);
    EXPECT_TRUE(r);
    return r.value_or(Record{});
}

constexpr std::int32_t code(GameCode c) {
    return static_cast<std::int32_t>(c);
}

class ComebackTest : public Quiet {
protected:
    void SetUp() override {
        db.Add(1, "p1", "pw1", 0, startCoins);
        db.Add(2, "p2", "pw2", 0, startCoins);
    }
    template <class Record> void From(std::uint32_t address, const Record& r) {
        service.OnDatagram(address, 5000, encode(r), now, net);
    }
    std::int32_t Login(std::uint32_t address, std::uint32_t user, const char* password,
                       std::int32_t position) {
        From(address, LoginRequest{user, password, position});
        const auto replies = To(net.sent, address);
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            if (const auto r = decode<LoginReply>(*it)) return r->tableKey;
        ADD_FAILURE() << "no login reply";
        return 0;
    }
    // Players 1 (at A, seat 0) and 2 (at B, seat 1) at table 1; player 1 acts first.
    void StartRound() {
        keyA = Login(addrA, 1, "pw1", 6);
        keyB = Login(addrB, 2, "pw2", 7);
        From(addrA, ReadyRequest{1, keyA, 6});
        net.sent.clear();
        From(addrB, ReadyRequest{2, keyB, 7});
        ASSERT_TRUE(service.TableOf(1)->RoundRunning());
    }

    Settings settings;
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    GameService service{db, settings, fixedDeck({cards("AD AC AH"), cards("2D 4C 6H")})};
    CapturingEndpoint net;
    std::int64_t now = 5000;
    std::int32_t keyA = 0, keyB = 0;
};

TEST_F(ComebackTest, AComebackMidRoundGetsTheRoundAsItsOwnClientGotIt) {
    StartRound();
    From(addrA, BetRequest{1, 6, keyA, 10, false});
    From(addrB, LookRequest{2, 7, keyB});
    From(addrB, BetRequest{2, 7, keyB, 20, true});
    // Player 2's readiness went out before the round: what the round said starts after it.
    const std::vector<wire::Bytes> atBSoFar = To(net.sent, addrB);
    ASSERT_FALSE(atBSoFar.empty());
    const std::vector<wire::Bytes> roundAtB(atBSoFar.begin() + 1, atBSoFar.end());
    ASSERT_EQ(Codes(roundAtB), (std::vector{code(GameCode::RoundStart), code(GameCode::BetMade),
                                            code(GameCode::CardsSeen), code(GameCode::BetMade)}));

    // Player 1's line drops; it logs in from a new socket while it is its turn.
    net.sent.clear();
    const std::int32_t keyX = Login(addrX, 1, "pw1", 6);
    EXPECT_NE(keyX, keyA);
    for (const SentDatagram& s : net.sent)
        EXPECT_EQ(s.address, addrX) << "neither the table nor the old socket hears of it";
    const auto atX = To(net.sent, addrX);
    ASSERT_EQ(Codes(atX), (std::vector{code(GameCode::LoginReply), code(GameCode::TableSnapshot),
                                       code(GameCode::RoundStart), code(GameCode::BetMade),
                                       code(GameCode::CardsSeen), code(GameCode::BetMade)}));
    // The table as the round found it: the coins before the antes, which the client takes itself.
    const auto before = Decoded<TableSnapshot>(atX[1]);
    EXPECT_EQ(before.players[0].userId, 1u);
    EXPECT_EQ(before.players[0].coins, startCoins);
    EXPECT_EQ(before.players[1].coins, startCoins);
    EXPECT_EQ(Decoded<CardsSeen>(atX[4]).cards, (Cards{-1, -1, -1}))
        << "the other player's cards stay hidden";
    const auto lastBet = Decoded<BetMade>(atX[5]);
    EXPECT_EQ(lastBet.next, 6) << "the turn is player 1's";
    EXPECT_EQ(lastBet.pot, 50);

    // Player 2 repeats its login from its own socket: its looked cards come back with the rest.
    net.sent.clear();
    EXPECT_EQ(Login(addrB, 2, "pw2", 7), keyB);
    auto atB = To(net.sent, addrB);
    ASSERT_EQ(atB.size(), 2u + roundAtB.size());
    EXPECT_EQ(Decoded<TableSnapshot>(atB[1]), before);
    EXPECT_EQ(std::vector(atB.begin() + 2, atB.end()), roundAtB) << "the round exactly as player 2 got it";
    EXPECT_EQ(Decoded<CardsSeen>(atB[4]).cards, cards("2D 4C 6H"));

    // The round plays on from the new socket, and a comeback after its end gets the seats only,
    // with the coins the round left.
    net.sent.clear();
    From(addrX, FoldRequest{1, 6, keyX});
    ASSERT_FALSE(service.TableOf(1)->RoundRunning());
    net.sent.clear();
    Login(addrX, 1, "pw1", 6);
    const auto after = To(net.sent, addrX);
    ASSERT_EQ(Codes(after), (std::vector{code(GameCode::LoginReply), code(GameCode::TableSnapshot)}));
    EXPECT_EQ(Decoded<TableSnapshot>(after[1]).players[0].coins, startCoins - 20);
    EXPECT_EQ(Decoded<TableSnapshot>(after[1]).players[1].coins, startCoins + 20);
}

TEST_F(ComebackTest, APlayerWhoSatDownAfterTheRoundStartedGetsTheSeatsOnly) {
    db.Add(3, "p3", "pw3", 0, startCoins);
    StartRound();
    Login(addrX, 3, "pw3", 8);
    net.sent.clear();
    Login(addrX, 3, "pw3", 8);
    const auto atX = To(net.sent, addrX);
    ASSERT_EQ(Codes(atX), (std::vector{code(GameCode::LoginReply), code(GameCode::TableSnapshot)}))
        << "its client never saw the round start";
    const auto now = Decoded<TableSnapshot>(atX[1]);
    EXPECT_EQ(now.players[2].userId, 3u);
    EXPECT_EQ(now.players[0].coins, startCoins - settings.Ante) << "the table as it is now";
}

TEST_F(ComebackTest, OnlyTheSessionsOwnHeartbeatIsAnsweredAndNeverWithMoreThanItAsked) {
    keyA = Login(addrA, 1, "pw1", 6);
    net.sent.clear();
    const struct {
        std::uint32_t from;
        Heartbeat beat;
        std::int64_t after; // ms since the previous case
        bool answered;
        const char* what;
    } cases[] = {
        {addrA, {1, keyA}, 0, true, "the owner's heartbeat"},
        // One follows each of the player's actions: a quick burst is answered whole.
        {addrA, {1, keyA}, 100, true, "the second of a burst"},
        {addrA, {1, keyA}, 100, true, "the third of a burst"},
        {addrA, {1, keyA}, 100, true, "the fourth of a burst"},
        {addrA, {1, keyA}, 100, true, "the fifth of a burst"},
        {addrA, {1, keyA}, 100, true, "the sixth of a burst"},
        {addrA, {1, keyA}, 100, true, "the seventh of a burst"},
        {addrA, {1, keyA}, 100, true, "the eighth of a burst"},
        {addrA, {1, keyA}, 0, false, "a ninth at once is over the budget"},
        {addrA, {1, keyA}, 1000, true, "a second later"},
        {addrA, {1, keyA + 1}, 2000, false, "the owner's socket with a wrong key"},
        {addrA, {2, keyA}, 2000, false, "the owner's socket naming another user"},
        {addrX, {1, keyA}, 2000, false, "the owner's key from another socket"},
    };
    std::int64_t lastHeard = now;
    for (const auto& c : cases) {
        now += c.after;
        From(c.from, c.beat);
        const auto sent = net.Take();
        const wire::Bytes asked = encode(c.beat);
        if (c.from == addrA && c.beat == Heartbeat{1, keyA}) lastHeard = now;
        if (!c.answered) {
            EXPECT_TRUE(sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].address, c.from) << c.what;
        EXPECT_EQ(sent[0].bytes, asked) << c.what << ": the heartbeat itself comes back";
    }

    // A stranger's heartbeat still gets the no-session answer, no bigger than the heartbeat.
    From(addrX, Heartbeat{7, 1234});
    const auto stray = net.Take();
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_EQ(Decoded<PlayerLeft>(stray[0].bytes).reason, LeaveReason::NoSession);
    EXPECT_LE(stray[0].bytes.size(), encode(Heartbeat{7, 1234}).size());
    // The owner's heartbeats, answered or not, keep the session; the others do not.
    service.Tick(lastHeard + std::int64_t{settings.HeartbeatTimeoutSeconds} * 1000 - 1, net);
    EXPECT_EQ(service.SessionCount(), 1u);
    service.Tick(lastHeard + std::int64_t{settings.HeartbeatTimeoutSeconds} * 1000, net);
    EXPECT_EQ(service.SessionCount(), 0u);
}

TEST(RoundLogTest, KeepsPrivateCopiesForTheirOwnerAndDropsARoundThatSaysTooMuch) {
    RoundLog log;
    log.Add(wire::Bytes{9});
    EXPECT_FALSE(log.Complete()) << "nothing is kept outside a round";
    log.Begin(wire::Bytes{1});
    log.Add(wire::Bytes{2});
    log.Add(wire::Bytes{3}, 7, wire::Bytes{4});
    EXPECT_EQ(log.For(7), (std::vector<wire::Bytes>{{1}, {2}, {4}}));
    EXPECT_EQ(log.For(8), (std::vector<wire::Bytes>{{1}, {2}, {3}}));

    const wire::Bytes big(1000, 5);
    for (std::size_t i = 0; i * big.size() < RoundLog::kMaxBytes; ++i)
        log.Add(big);
    EXPECT_FALSE(log.Complete());
    EXPECT_TRUE(log.For(7).empty()) << "a log with a gap would rebuild a wrong round";
    log.Begin(wire::Bytes{1});
    EXPECT_EQ(log.For(7), (std::vector<wire::Bytes>{{1}}));
    log.Clear();
    EXPECT_TRUE(log.For(7).empty());
}

} // namespace
} // namespace zjh::server::test
