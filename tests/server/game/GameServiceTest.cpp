/*
 * Drives the game service as a client would: each datagram goes through OnDatagram with a
 * test-held millisecond clock, and Capture keeps every reply so tests can decode what reached each
 * address. Time moves only when a test raises `now` or passes a later time to Tick. SetUp adds
 * three accounts to an in-memory database, Login clears the capture and expects exactly one reply,
 * and StartRound seats and readies players 1 and 2 so a round runs over the fixed deck. The tests
 * cover seating, takeovers, forged input, rate budgets, gifts, chat, and idle or silent players.
 */
#include "GameFixture.h"

#include "server/core/GiftCatalogue.h"
#include "server/game/GameService.h"
#include "util/Gbk.h"

#include <functional>

namespace zjh::server::test {
namespace {

// The first octet sits in the low byte, so adding n << 24, as the seating tests do, changes only
// the last octet: addrA + (1 << 24) equals addrB.
constexpr std::uint32_t addrA = 16777343; // 127.0.0.1
constexpr std::uint32_t addrB = 33554559; // 127.0.0.2
constexpr std::uint32_t addrX = 50331775; // 127.0.0.3, a stranger

// Keeps what the service sends instead of sending it.
class Capture final : public UdpEndpoint {
public:
    // One captured datagram, with the bytes copied because the span passed to Send does not
    // outlive the call.
    struct Sent {
        std::uint32_t Address;
        std::uint16_t Port;
        wire::Bytes Bytes;
    };
    // Reports every send as delivered, so the service never takes its failure path here.
    bool Send(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes) override {
        sent.push_back({address, port, wire::Bytes(bytes.begin(), bytes.end())});
        return true;
    }
    // Decodes each datagram sent to the address as Record and keeps those that decode, in send
    // order; datagrams of other kinds fail to decode and are skipped.
    template <class Record> std::vector<Record> To(std::uint32_t address) const {
        std::vector<Record> found;
        for (const Sent& s : sent)
            if (s.Address == address)
                if (auto r = decode<Record>(s.Bytes)) found.push_back(*r);
        return found;
    }
    std::vector<Sent> sent;
};

// Quiet turns logging off before each test.
class GameServiceTest : public Quiet {
protected:
    // Player 3 has the right password but only 10 coins, which the login test expects to be
    // refused with its own result.
    void SetUp() override {
        db.Add(1, "张三", "pw1", 4, 100000);
        db.Add(2, "bob", "pw2", 0, 100000);
        db.Add(3, "poor", "pw3", 0, 10);
    }
    // Raw feeds bytes unchanged, which lets tests send truncated or hand-made datagrams that
    // encode could not produce.
    template <class Record> void From(std::uint32_t address, const Record& r) { Raw(address, encode(r)); }
    void Raw(std::uint32_t address, const wire::Bytes& bytes) {
        service.OnDatagram(address, 5000, bytes, now, net);
    }
    // Clears the capture first so the reply and any snapshot checks see only this login; on a
    // missing reply it returns a default one so the test can go on after the failed expectation.
    LoginReply Login(std::uint32_t address, std::uint32_t user, const char* password, std::int32_t position) {
        net.sent.clear();
        From(address, LoginRequest{user, password, position});
        const auto replies = net.To<LoginReply>(address);
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? LoginReply{} : replies.back();
    }
    // Players 1 (at A) and 2 (at B) at table 1, round started with player 1 to act.
    void StartRound() {
        keyA = Login(addrA, 1, "pw1", 6).tableKey;
        keyB = Login(addrB, 2, "pw2", 7).tableKey;
        From(addrA, ReadyRequest{1, keyA, 6});
        From(addrB, ReadyRequest{2, keyB, 7});
        // An ASSERT in a helper returns only from the helper, so a test calling StartRound
        // continues even if no round started.
        ASSERT_TRUE(service.TableOf(1)->RoundRunning());
        // Clears the capture so each test sees only what its own steps cause.
        net.sent.clear();
    }

    Settings settings;
    // The minimal hash cost keeps the many password checks in these tests fast.
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    // The fixed deck deals three aces to the first dealt hand and 2D 4C 6H to the second, so every
    // round has a known winner.
    GameService service{db, settings, fixedDeck({cards("AD AC AH"), cards("2D 4C 6H")})};
    Capture net;
    // Milliseconds; tests add 1000 per second.
    std::int64_t now = 5000;
    std::int32_t keyA = 0, keyB = 0;
};

TEST_F(GameServiceTest, LoginAnswersWithTheResultAndSeatsThePlayer) {
    // A wrong password and an unknown user give the same result, 1.
    EXPECT_EQ(Login(addrA, 1, "wrong", 6).result, 1);
    EXPECT_EQ(Login(addrA, 99, "pw1", 6).result, 1);
    EXPECT_EQ(Login(addrA, 3, "pw3", 6).result, 2);
    // None of the refusals above left a session behind.
    EXPECT_EQ(service.SessionCount(), 0u);

    const LoginReply r = Login(addrA, 1, "pw1", 9);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.player.userId, 1u);
    // The name goes out in GBK, so the UTF-8 account name is converted before comparing.
    EXPECT_EQ(r.player.name, toGbk(QString::fromUtf8("张三")));
    EXPECT_EQ(r.player.headIcon, 4);
    EXPECT_EQ(r.player.coins, 100000);
    EXPECT_EQ(r.player.position, 9);
    EXPECT_NE(r.tableKey, 0);
    EXPECT_EQ(r.ante, settings.Ante);
    EXPECT_EQ(r.blindUnit, settings.BlindUnit);
    EXPECT_EQ(r.openUnit, settings.OpenUnit);
    EXPECT_EQ(r.oneBetMax, settings.SingleMax);
    EXPECT_EQ(r.personalMax, settings.PersonalMax);
    // The reply carries ten gift entries, ids 101 to 110.
    EXPECT_EQ(r.gifts.count, 10);
    EXPECT_EQ(r.gifts.entries[0].id, 101);
    EXPECT_EQ(r.gifts.entries[9].id, 110);
    EXPECT_EQ(r.gifts.entries[0].unitWord, settings.Gifts[0].Word);
    EXPECT_EQ(net.To<TableSnapshot>(addrA).size(), 1u) << "the snapshot follows the reply";

    // The taken seat 9 sends player 2 to the next free seat of the same table.
    EXPECT_EQ(Login(addrB, 2, "pw2", 9).player.position, 10);
    // The capture was last cleared by player 2's login, so this is the one snapshot its join sent
    // to A.
    const auto snapshots = net.To<TableSnapshot>(addrA);
    ASSERT_EQ(snapshots.size(), 1u) << "everyone at the table gets the snapshot of each join";
    // Position 10 is seat 10 - 6 = 4 of table 1.
    EXPECT_EQ(snapshots[0].players[4].userId, 2u);
}

TEST_F(GameServiceTest, AWrongPasswordFloodIsAnsweredOnlyWithinTheBudgetOfRepliesToStrangers) {
    for (int i = 0; i < 100; ++i)
        From(addrX, LoginRequest{1, "nope", 6});
    // Only the first RepliesPerSource of the 100 attempts get any answer; the rest are dropped
    // silently.
    ASSERT_EQ(net.sent.size(), static_cast<std::size_t>(settings.RepliesPerSource));
    for (const auto& sent : net.sent) {
        EXPECT_EQ(sent.Bytes.size(), 620u);
        EXPECT_EQ(decode<LoginReply>(sent.Bytes)->result, 1);
    }
    // Other players' logins from other addresses still go through.
    EXPECT_EQ(Login(addrA, 2, "pw2", 6).result, 0);
}

TEST_F(GameServiceTest, TheLoginGiftTableHoldsEachGiftAtTheEntryItsIdNames) {
    // The table window looks gift d up in entry d - 101, whatever order the settings list them in.
    std::swap(settings.Gifts[0], settings.Gifts[2]);
    const LoginReply r = Login(addrA, 1, "pw1", 6);
    for (std::size_t i = 0; i < GiftTable::kSlots; ++i) {
        EXPECT_EQ(r.gifts.entries[i].id, static_cast<std::int32_t>(101 + i));
        EXPECT_EQ(r.gifts.entries[i].name, settings.FindGift(static_cast<std::int32_t>(101 + i))->Name);
    }
}

// Checks that the reply's gift table equals a freshly made one and that re-encoding reproduces
// every sent byte.
TEST_F(GameServiceTest, EveryAcceptedLoginCarriesTheSameBytesAsAReplyMadeAfresh) {
    // The first login, a repeated one and a takeover from another socket.
    for (const std::uint32_t address : {addrA, addrA, addrB}) {
        net.sent.clear();
        From(address, LoginRequest{1, "pw1", 6});
        ASSERT_FALSE(net.sent.empty());
        const wire::Bytes& sent = net.sent.front().Bytes;
        auto fresh = decode<LoginReply>(sent);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->result, 0);
        // Only the gift table is replaced; every other field comes from the decoded reply, so any
        // difference in them shows up as a byte mismatch.
        fresh->gifts = MakeGiftTable(settings);
        EXPECT_EQ(encode(*fresh), sent);
    }
}

TEST_F(GameServiceTest, PositionsOutsideTheTablesSeatThePlayerAtTableOne) {
    std::uint32_t user = 1;
    // 0 and 5 fall in table 0, -7 is negative, Tables * 6 + 6 is one past the last table, and the
    // last value is the largest int32; each must seat at table 1.
    for (const std::int32_t position : {0, 5, -7, settings.Tables * 6 + 6, 2147483647}) {
        db.Add(100 + user, "u", "pw", 0, 100000);
        // Each login comes from its own address so that no login takes over an earlier session.
        const LoginReply r = Login(addrA + (user << 24), 100 + user, "pw", position);
        ++user;
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.player.position / 6, 1) << position;
    }
    EXPECT_EQ(service.SessionCount(), 5u);
}

TEST_F(GameServiceTest, ASeventhPlayerIsSeatedAtTheNextTableAndEveryLoginIsAnswered) {
    // With two tables there are 12 seats, so logins 0 to 5 fill table 1, 6 to 11 fill table 2, and
    // the thirteenth finds none.
    settings.Tables = 2;
    for (std::uint32_t i = 0; i < 13; ++i) {
        db.Add(200 + i, "u", "pw", 0, 100000);
        const LoginReply r = Login(addrA + (i << 24), 200 + i, "pw", 6);
        if (i < 12) {
            EXPECT_EQ(r.result, 0) << i;
            EXPECT_EQ(r.player.position / 6, i < 6 ? 1 : 2) << i; // the reply says where
        } else {
            EXPECT_EQ(r.result, 1); // every seat taken: refused in a way the client shows
        }
    }
    EXPECT_EQ(service.SessionCount(), 12u);
}

TEST_F(GameServiceTest, ARepeatedLoginFromTheSameSocketKeepsTheSession) {
    const LoginReply first = Login(addrA, 1, "pw1", 6);
    const LoginReply again = Login(addrA, 1, "pw1", 6);
    EXPECT_EQ(again.tableKey, first.tableKey);
    // The repeat keeps the seat although nothing else changes, and the table hears no leave.
    EXPECT_EQ(again.player.position, 6);
    EXPECT_EQ(net.To<TableSnapshot>(addrA).size(), 1u);
    EXPECT_TRUE(net.To<PlayerLeft>(addrA).empty());
}

TEST_F(GameServiceTest, ALoginFromANewSocketTakesOverTheSeatAndTheRunningHand) {
    StartRound();
    const auto total = db.TotalCoins();
    const auto pot = service.TableOf(1)->Pot();
    // Player 1, dealt and to act, comes back from another address with a position of no meaning.
    const LoginReply back = Login(addrX, 1, "pw1", 30);
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(back.player.position, 6) << "the same seat";
    EXPECT_NE(back.tableKey, 0);
    // The takeover issues a fresh key, so the old socket's key stops working.
    EXPECT_NE(back.tableKey, keyA);
    const auto snapshot = net.To<TableSnapshot>(addrX);
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].players[0].userId, 1u);
    EXPECT_EQ(snapshot[0].players[1].userId, 2u);
    EXPECT_TRUE(net.To<TableSnapshot>(addrB).empty());
    for (const auto& sent : net.sent)
        EXPECT_EQ(sent.Address, addrX) << "neither the table nor the old socket hears of it";
    EXPECT_TRUE(service.TableOf(1)->RoundRunning());
    EXPECT_EQ(service.TableOf(1)->CurrentSeat(), 0);
    EXPECT_EQ(service.TableOf(1)->Pot(), pot);
    EXPECT_EQ(service.SessionCount(), 2u);

    // The old socket and its key count no more, nor is its heartbeat answered.
    net.sent.clear();
    // The old address with the old key, its heartbeat, and the old key sent from the new address
    // all get no answer.
    From(addrA, BetRequest{1, 6, keyA, 10, false});
    From(addrA, Heartbeat{1, keyA});
    From(addrX, BetRequest{1, 6, keyA, 10, false});
    EXPECT_TRUE(net.sent.empty());
    // The new socket plays the hand on.
    From(addrX, BetRequest{1, 6, back.tableKey, 10, false});
    ASSERT_EQ(net.To<BetMade>(addrB).size(), 1u);
    EXPECT_EQ(net.To<BetMade>(addrX).size(), 1u);
    EXPECT_TRUE(net.To<BetMade>(addrA).empty());
    EXPECT_EQ(db.TotalCoins(), total);
}

TEST_F(GameServiceTest, AnotherPlayersLoginFromATakenSocketEndsTheFormerSession) {
    keyA = Login(addrA, 1, "pw1", 6).tableKey;
    Login(addrB, 2, "pw2", 7);
    net.sent.clear();
    EXPECT_EQ(Login(addrA, 2, "pw2", 7).result, 0) << "player 2 moves to player 1's socket";
    // Player 1's seat, position 6, is announced to the old socket before player 2 takes it.
    EXPECT_EQ(net.To<PlayerLeft>(addrA).front().position, 6) << "player 1 is told first";
    EXPECT_EQ(service.SessionCount(), 1u);
    // TableOf takes a user id, so null means player 1 now sits at no table.
    EXPECT_EQ(service.TableOf(1), nullptr);
}

TEST_F(GameServiceTest, ForgedShortAndOutOfTurnDatagramsChangeNothing) {
    StartRound();
    const auto total = db.TotalCoins();
    const auto pot = service.TableOf(1)->Pot();
    wire::Bytes shortBet = encode(BetRequest{1, 6, keyA, 10, false});
    // Drops the last byte, so the bet no longer has its full length.
    shortBet.pop_back();
    const struct {
        std::uint32_t from;
        wire::Bytes bytes;
        const char* what;
    } forged[] = {
        {addrX, encode(BetRequest{1, 6, keyA, 10, false}), "a bet from another address"},
        {addrB, encode(BetRequest{1, 6, keyA, 10, false}), "a bet for player 1 from player 2's address"},
        {addrA, encode(BetRequest{1, 6, keyA + 1, 10, false}), "a wrong table key"},
        {addrA, encode(BetRequest{2, 6, keyA, 10, false}), "another user id"},
        {addrA, encode(BetRequest{1, 7, keyA, 10, false}), "another position"},
        {addrA, shortBet, "a short bet"},
        {addrA, wire::Bytes{0xF2, 0x03, 0}, "three bytes"},
        {addrA, wire::Bytes{}, "nothing"},
        {addrA, encode(PlayerReady{6}), "a server record"},
        {addrB, encode(BetRequest{2, 7, keyB, 10, false}), "out of turn"},
        {addrB, encode(FoldRequest{2, 7, keyB}), "a fold out of turn"},
        {addrA, encode(CompareRequest{1, keyA, 2}), "a compare on the first turn"},
        {addrA, encode(BetRequest{1, 6, keyA, 1000000, false}), "more than the maximum"},
        {addrA, encode(LookRequest{1, 6, keyB}), "a look with the other's key"},
        {addrA, encode(LeaveRequest{1, 7}), "a leave naming another position"},
        {addrA, encode(LogoutRequest{1, 0}), "a logout without the key"},
        {addrA, encode(GiftRequest{1, keyA, 2, 111, 1}), "an unknown gift"},
        {addrA, encode(GiftRequest{1, keyA, 1, 101, 1}), "a gift to oneself"},
        {addrA, encode(GiftRequest{1, keyA, 2, 110, 1000}), "an unaffordable gift"},
        {addrA, encode(GiftRequest{1, keyA, 2, 101, -3}), "a negative count"},
        {addrX, encode(TableChat{1, "x", keyA, "hi"}), "chat from a stranger"},
        {addrX, encode(ReadyRequest{1, keyA, 6}), "ready from a stranger"},
    };
    // Each forged datagram must cause no reply and change no coins, bonus, pot, turn or session
    // count.
    for (const auto& f : forged) {
        Raw(f.from, f.bytes);
        EXPECT_TRUE(net.sent.empty()) << f.what;
        EXPECT_EQ(db.TotalCoins(), total) << f.what;
        EXPECT_EQ(db.Find(2)->Bonus, 0) << f.what;
        EXPECT_EQ(service.TableOf(1)->Pot(), pot) << f.what;
        EXPECT_EQ(service.TableOf(1)->CurrentSeat(), 0) << f.what;
        EXPECT_EQ(service.SessionCount(), 2u) << f.what;
        // Clears the capture so the next entry is judged on its own traffic.
        net.sent.clear();
    }
    // The genuine request still works once the budget of refused requests has refilled.
    now += 10000;
    From(addrA, BetRequest{1, 6, keyA, 10, false});
    EXPECT_EQ(net.To<BetMade>(addrB).size(), 1u);
}

TEST_F(GameServiceTest, ChatIsRelayedUnderTheAccountNameAndAnEmptyLineOnlyEchoed) {
    keyA = Login(addrA, 1, "pw1", 6).tableKey;
    keyB = Login(addrB, 2, "pw2", 7).tableKey;
    net.sent.clear();
    // The forged sender name is replaced by the account name, bob.
    From(addrB, TableChat{2, "forged name", keyB, "hello"});
    for (const std::uint32_t to : {addrA, addrB}) {
        const auto got = net.To<TableChat>(to);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, "bob");
        EXPECT_EQ(got[0].text, "hello");
        EXPECT_EQ(got[0].userId, 2u);
        EXPECT_EQ(got[0].tableKey, 0) << "a table key is never shown to others";
    }
    // The relayed record grows with its text: 30 bytes plus the five of "hello".
    EXPECT_EQ(net.sent[0].Bytes.size(), 30u + 5u);
    net.sent.clear();
    // An empty line goes back only to its sender and is not relayed to the table.
    From(addrB, TableChat{2, "bob", keyB, ""});
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].Address, addrB);
}

TEST_F(GameServiceTest, AGiftChargesTheGiverAndTellsTheTable) {
    keyA = Login(addrA, 1, "pw1", 6).tableKey;
    keyB = Login(addrB, 2, "pw2", 7).tableKey;
    net.sent.clear();
    // Player 1 gives three of gift 105 to player 2; the fields are giver, key, receiver, gift id
    // and count.
    From(addrA, GiftRequest{1, keyA, 2, 105, 3});
    const std::int32_t price = settings.FindGift(105)->Price;
    EXPECT_EQ(net.To<GiftAck>(addrA).size(), 1u);
    for (const std::uint32_t to : {addrA, addrB}) {
        const auto g = net.To<GiftGiven>(to);
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].giverUserId, 1u);
        EXPECT_EQ(g[0].receiverUserId, 2u);
        EXPECT_EQ(g[0].giftId, 105);
        EXPECT_EQ(g[0].count, 3);
        // The giver pays count times price, here 3 * price; the receiver's second balance grows by
        // the same amount while its coins stay at 100000.
        EXPECT_EQ(g[0].giverCoins, 100000 - 3 * price);
        EXPECT_EQ(g[0].receiverSecondBalance, 3 * price);
        EXPECT_EQ(g[0].receiverCoins, 100000);
    }
    EXPECT_EQ(db.Find(1)->Coins, 100000 - 3 * price);
    EXPECT_EQ(db.Find(2)->Bonus, 3 * price);
}

TEST_F(GameServiceTest, EachPlayersGiftsChatsAndActionsAreLimitedAndABurstIsDropped) {
    keyA = Login(addrA, 1, "pw1", 6).tableKey;
    keyB = Login(addrB, 2, "pw2", 7).tableKey;
    const std::int32_t price = settings.FindGift(101)->Price;
    // Each kind pairs a request with its per-second limit and a count of the effects seen so far:
    // gifts by bonus divided by price, chats by lines relayed to B.
    const struct {
        wire::Bytes request;
        int perSecond;
        std::function<std::size_t()> effects;
        const char* what;
    } kinds[] = {
        {encode(GiftRequest{1, keyA, 2, 101, 1}), settings.GiftsPerSecond,
         [&] { return static_cast<std::size_t>(db.Find(2)->Bonus / price); }, "gifts"},
        {encode(TableChat{1, "x", keyA, "hi"}), settings.ChatsPerSecond,
         [&] { return net.To<TableChat>(addrB).size(); }, "chats"},
    };
    for (const auto& k : kinds) {
        net.sent.clear();
        const std::size_t before = k.effects();
        // 2000 requests at one instant: only five seconds' worth, 5 * perSecond, take effect, so
        // the burst allowance is five times the rate.
        for (int i = 0; i < 2000; ++i)
            Raw(addrA, k.request);
        EXPECT_EQ(k.effects() - before, static_cast<std::size_t>(5 * k.perSecond)) << k.what << ": a burst";
        // One second later exactly one more second's worth gets through, 6 * perSecond in all.
        now += 1000;
        for (int i = 0; i < 100; ++i)
            Raw(addrA, k.request);
        EXPECT_EQ(k.effects() - before, static_cast<std::size_t>(6 * k.perSecond))
            << k.what << ": a second on";
    }
    // Another player's budget is untouched.
    net.sent.clear();
    // Player 2's own budget is full, so its line reaches A.
    From(addrB, TableChat{2, "x", keyB, "hi"});
    EXPECT_EQ(net.To<TableChat>(addrA).size(), 1u);
}

TEST_F(GameServiceTest, APlayerWhoseRequestsWereRefusedTooOftenIsNotHeardForAWhile) {
    StartRound();
    // Player 2 bets out of turn again and again: five refusals, then nothing is heard.
    for (int i = 0; i < 5; ++i)
        From(addrB, BetRequest{2, 7, keyB, 10, false});
    // Player 1's bet in turn is accepted and announced to B.
    From(addrA, BetRequest{1, 6, keyA, 10, false});
    ASSERT_EQ(net.To<BetMade>(addrB).size(), 1u);
    net.sent.clear();
    // It is now player 2's turn, yet the five refusals have silenced it, so even this valid bet is
    // dropped.
    From(addrB, BetRequest{2, 7, keyB, 10, false});
    EXPECT_TRUE(net.sent.empty()) << "a bet in turn, dropped";
    From(addrB, TableChat{2, "x", keyB, "hi"});
    EXPECT_TRUE(net.sent.empty()) << "and a chat line too";
    // After one second player 2 is heard again.
    now += 1000;
    From(addrB, BetRequest{2, 7, keyB, 10, false});
    EXPECT_EQ(net.To<BetMade>(addrA).size(), 1u) << "heard again after a second";
}

TEST_F(GameServiceTest, APlayerNotReadyWhenARoundStartsSitsItOutUnlessAbsentTooLong) {
    constexpr std::uint32_t addrC = 67108991; // 127.0.0.4
    db.Add(4, "carol", "pw4", 0, 100000);
    // Twice the ready wait, so the idle player outlasts the first round start but not the second.
    settings.AbsentSeconds = 2 * settings.ReadyWaitSeconds;
    keyA = Login(addrA, 1, "pw1", 6).tableKey;
    keyB = Login(addrB, 2, "pw2", 7).tableKey;
    const std::int32_t keyC = Login(addrC, 4, "pw4", 8).tableKey;
    From(addrA, ReadyRequest{1, keyA, 6});
    From(addrB, ReadyRequest{2, keyB, 7});
    net.sent.clear();
    // Only players 1 and 2 are ready; once the ready wait runs out the round starts with them, and
    // carol at position 8 sits out.
    service.Tick(now + settings.ReadyWaitSeconds * 1000, net);
    ASSERT_TRUE(service.TableOf(1)->RoundRunning());
    EXPECT_EQ(service.SessionCount(), 3u) << "the idle player keeps the seat";
    ASSERT_EQ(net.To<PlayerLeft>(addrC), (std::vector<PlayerLeft>{{8, LeaveReason::SitsOut}}));
    EXPECT_EQ(net.To<PlayerLeft>(addrA), (std::vector<PlayerLeft>{{8, LeaveReason::SitsOut}}));
    net.sent.clear();
    From(addrC, TableChat{4, "carol", keyC, "hello"});
    EXPECT_EQ(net.To<TableChat>(addrA).size(), 1u) << "the one sitting out still talks at the table";

    // The round ends by time-outs; the next starts without the idle player, now absent too long.
    // Everyone's client keeps beating meanwhile.
    const auto beat = [&] {
        From(addrA, Heartbeat{1, keyA});
        From(addrB, Heartbeat{2, keyB});
        From(addrC, Heartbeat{4, keyC});
    };
    // Pushes time past any turn limit with everyone beating, so only the round's time-outs act in
    // the Tick that follows.
    now += 2 * settings.ReadyWaitSeconds * 1000;
    beat();
    service.Tick(now += 30000, net);
    ASSERT_FALSE(service.TableOf(1)->RoundRunning());
    now += settings.AfterRoundWaitSeconds * 1000;
    beat();
    From(addrA, ReadyRequest{1, keyA, 6});
    From(addrB, ReadyRequest{2, keyB, 7});
    net.sent.clear();
    // Carol, absent since the first round began, now exceeds AbsentSeconds and loses the seat as
    // this round starts.
    service.Tick(now + settings.ReadyWaitSeconds * 1000, net);
    ASSERT_TRUE(service.TableOf(1)->RoundRunning());
    EXPECT_EQ(service.SessionCount(), 2u);
    EXPECT_EQ(net.To<PlayerLeft>(addrC), (std::vector<PlayerLeft>{{8, LeaveReason::Absent}}))
        << "the idle player learns that the seat is gone";
    EXPECT_EQ(service.TableOf(4), nullptr);
    net.sent.clear();
    From(addrC, ReadyRequest{4, keyC, 8});
    From(addrC, TableChat{4, "carol", keyC, "hello"});
    EXPECT_TRUE(net.sent.empty()) << "nothing more from the idle player reaches the table";
    // Its heartbeat is answered: the client must stop showing the seat.
    From(addrC, Heartbeat{4, keyC});
    // The answer names no position, -1, with NoSession, so the client drops its seat.
    EXPECT_EQ(net.To<PlayerLeft>(addrC), (std::vector<PlayerLeft>{{-1, LeaveReason::NoSession}}));
}

TEST_F(GameServiceTest, AStrayHeartbeatIsAnsweredWithinTheBudgetAndOnlyWithATableKey) {
    net.sent.clear();
    // A heartbeat with key 0 is never answered.
    From(addrX, Heartbeat{1, 0});
    EXPECT_TRUE(net.sent.empty()) << "a client still waiting for its login's answer";
    // Ten heartbeats with an unknown key from a stranger are answered only up to its budget.
    for (int i = 0; i < 10; ++i)
        From(addrX, Heartbeat{1, 1234});
    const auto answers = net.To<PlayerLeft>(addrX);
    EXPECT_GE(answers.size(), 1u);
    EXPECT_EQ(answers.size(), static_cast<std::size_t>(settings.RepliesPerSource));
}

TEST_F(GameServiceTest, SilentPlayersAreRemovedAfterSixtySeconds) {
    StartRound();
    now += 30000;
    // Only player 1 beats, thirty seconds in; player 2 has been silent since StartRound.
    From(addrA, Heartbeat{1, keyA});
    // Sixty seconds after the start player 2 is removed, which leaves one player and ends the
    // round.
    service.Tick(now + 30000, net);
    EXPECT_EQ(service.SessionCount(), 1u) << "player 2 fell silent at the start";
    const auto end = net.To<RoundEnd>(addrA);
    ASSERT_EQ(end.size(), 1u) << "the silent player's leaving ends the two-player round";
    // Position 7 left and position 6 wins.
    EXPECT_EQ(end[0].forcedExit, 7);
    EXPECT_EQ(end[0].winner, 6);
    // Player 1's last beat was at now; at 59999 ms of silence it stays, and at exactly 60000 ms it
    // is removed.
    service.Tick(now + 59999, net);
    EXPECT_EQ(service.SessionCount(), 1u);
    service.Tick(now + 60000, net);
    EXPECT_EQ(service.SessionCount(), 0u);
    // Once player 1's session ends, the database records no stakes for it.
    EXPECT_EQ(db.StakesOf(1), 0);
}

} // namespace
} // namespace zjh::server::test
