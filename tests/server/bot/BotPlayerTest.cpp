#include "server/bot/BotPlayer.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kBotId = 3001;
constexpr std::uint32_t kOpponentId = 2001;
constexpr std::int32_t kBotPos = 7;
constexpr std::int32_t kOpponentPos = 6;
constexpr std::int32_t kKey = 77;

// Cards: rank = v mod 13, suit = v div 13.
constexpr std::array<std::int32_t, 3> kTriple{5, 18, 31};
constexpr std::array<std::int32_t, 3> kSevenHigh{0, 14, 31};

// A table of two: the bot at position 7 and a scripted opponent at 6.
class BotTable {
public:
    explicit BotTable(BotOptions options = {kBotPos, 1, 0, 1, 0}) : bot({kBotId, "secret"}, options) {}

    std::vector<Bytes> Run(std::int64_t ms) {
        now += ms;
        bot.Tick(now);
        return bot.TakeOutgoing();
    }
    void Feed(const Bytes& bytes) { bot.OnDatagram(bytes, now); }

    // Logs in beside the opponent; the bot's ready request goes out at the next Tick.
    void Login(std::int32_t coins = 5000) {
        bot.Start(now);
        bot.TakeOutgoing();
        LoginReply reply;
        reply.player = {kBotId, "bot", 0, coins, 0, 0, kBotPos};
        reply.tableKey = kKey;
        reply.ante = 10;
        reply.oneBetMax = 1000;
        reply.personalMax = 10000;
        reply.blindUnit = 10;
        reply.openUnit = 20;
        Feed(encode(reply));
        TableSnapshot snapshot;
        snapshot.players[0] = {kOpponentId, "opp", 0, 5000, 0, 2, kOpponentPos};
        snapshot.players[1] = reply.player;
        Feed(encode(snapshot));
    }
    // Logs in and returns what the bot sends first: its ready request.
    std::vector<Bytes> Seat() {
        Login();
        return Run(0);
    }

    BotPlayer bot;
    std::int64_t now = 1000;
};

template <class Record> std::optional<Record> Only(const std::vector<Bytes>& sent) {
    if (sent.size() != 1) return std::nullopt;
    return decode<Record>(sent[0]);
}

TEST(BotPlayer, LogsInReadiesAndRetriesWhatGoesUnanswered) {
    BotTable t;
    t.bot.Start(t.now);
    const auto login = Only<LoginRequest>(t.bot.TakeOutgoing());
    ASSERT_TRUE(login);
    EXPECT_EQ(*login, (LoginRequest{kBotId, "secret", kBotPos}));
    EXPECT_TRUE(t.Run(BotPlayer::kRetryMs - 1).empty());
    EXPECT_TRUE(Only<LoginRequest>(t.Run(1))); // no reply: the login goes again

    // Records of a table mean nothing before the login is accepted.
    t.Feed(encode(RoundStart{kBotPos}));
    EXPECT_TRUE(t.Run(0).empty());

    t.now = 1000;
    const auto ready = Only<ReadyRequest>(t.Seat());
    ASSERT_TRUE(ready);
    EXPECT_EQ(*ready, (ReadyRequest{kBotId, kKey, kBotPos}));
    // An unanswered ready goes again, with a login that asks whether the session still exists.
    const auto again = t.Run(BotPlayer::kRetryMs);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(decode<LoginRequest>(again[0]), (LoginRequest{kBotId, "secret", kBotPos}));
    EXPECT_EQ(decode<ReadyRequest>(again[1]), (ReadyRequest{kBotId, kKey, kBotPos}));
    t.Feed(encode(PlayerReady{kBotPos}));
    EXPECT_TRUE(t.Run(BotPlayer::kRetryMs).empty());

    // Heartbeats every 20 s, with the table key (beside a login probe after so long a silence).
    std::optional<Heartbeat> beat;
    for (const Bytes& b : t.Run(BotPlayer::kHeartbeatMs))
        if (!beat) beat = decode<Heartbeat>(b);
    ASSERT_TRUE(beat);
    EXPECT_EQ(*beat, (Heartbeat{kBotId, kKey}));
}

// The answer to a login probe: the bot's account at position 7 with the given key.
Bytes Accepted(std::int32_t key) {
    LoginReply reply;
    reply.player = {kBotId, "bot", 0, 5000, 0, 0, kBotPos};
    reply.tableKey = key;
    reply.ante = 10;
    reply.oneBetMax = 1000;
    reply.personalMax = 10000;
    reply.blindUnit = 10;
    reply.openUnit = 20;
    return encode(reply);
}

TEST(BotPlayer, LogsInAgainWhenItsSessionEnds) {
    BotTable t;
    t.Seat();
    t.Feed(encode(PlayerReady{kBotPos}));
    // Silence: the bot asks (beside its heartbeat); the same key means the session lives and
    // nothing else happens.
    std::optional<LoginRequest> probe;
    for (const Bytes& b : t.Run(BotPlayer::kProbeMs))
        if (!probe) probe = decode<LoginRequest>(b);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->position, kBotPos);
    t.Feed(Accepted(kKey));
    EXPECT_EQ(t.bot.Phase(), BotPhase::Seated);
    EXPECT_TRUE(t.Run(0).empty());

    // A restarted server seats it afresh under a new key, and the bot readies with that key.
    t.Run(BotPlayer::kProbeMs);
    t.Feed(Accepted(kKey + 1));
    const auto ready = Only<ReadyRequest>(t.Run(0));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->tableKey, kKey + 1);

    // Sitting a round out keeps the seat; the server ending it sends the bot to log in again.
    t.Feed(encode(PlayerLeft{kBotPos, LeaveReason::SitsOut}));
    EXPECT_EQ(t.bot.Phase(), BotPhase::Seated);
    EXPECT_FALSE(Only<LoginRequest>(t.bot.TakeOutgoing()));
    t.Feed(encode(PlayerLeft{kBotPos, LeaveReason::Absent}));
    EXPECT_EQ(t.bot.Phase(), BotPhase::LoggingIn);
    EXPECT_TRUE(Only<LoginRequest>(t.bot.TakeOutgoing()));
}

TEST(BotPlayer, RefusedLoginStopsTheBot) {
    BotTable t;
    t.bot.Start(t.now);
    t.bot.TakeOutgoing();
    LoginReply reply;
    reply.result = 2;
    t.Feed(encode(reply));
    EXPECT_EQ(t.bot.Phase(), BotPhase::Refused);
    EXPECT_EQ(t.bot.LoginResult(), 2);
    EXPECT_TRUE(t.Run(60000).empty());
}

TEST(BotPlayer, ActsOnlyWhenTheServerNamesItAndGivesUpAStalledMove) {
    BotTable t;
    t.Seat();
    t.Feed(encode(PlayerReady{kOpponentPos}));
    t.Feed(encode(PlayerReady{kBotPos}));
    t.Feed(encode(RoundStart{kOpponentPos}));
    EXPECT_TRUE(t.Run(5000).empty()); // the opponent's turn
    // A look of the opponent's shows no cards and passes no turn.
    t.Feed(encode(CardsSeen{kOpponentPos, {-1, -1, -1}}));
    EXPECT_TRUE(t.Run(5000).empty());

    t.Feed(encode(BetMade{10, kOpponentPos, kBotPos, false, 4980, 30}));
    const auto sent = t.Run(0);
    ASSERT_EQ(sent.size(), 1u);
    const auto look = decode<LookRequest>(sent[0]);
    const auto bet = decode<BetRequest>(sent[0]);
    ASSERT_TRUE(look || bet);
    if (look) {
        EXPECT_EQ(*look, (LookRequest{kBotId, kBotPos, kKey}));
    } else {
        EXPECT_EQ(*bet, (BetRequest{kBotId, kBotPos, kKey, 10, false}));
    }
    // The server answers nothing: the move is given up with a fold, once.
    EXPECT_TRUE(t.Run(BotPlayer::kStallMs - 1).empty());
    EXPECT_EQ(Only<FoldRequest>(t.Run(1)), (FoldRequest{kBotId, kBotPos, kKey}));
    for (const auto& b : t.Run(BotPlayer::kStallMs))
        EXPECT_FALSE(decode<FoldRequest>(b)); // only once
}

TEST(BotPlayer, MakesNoMoveOnceItIsTheLastPlayerLeft) {
    BotTable t({kBotPos, 2, 0, 1, 0});
    t.Seat();
    t.Feed(encode(PlayerReady{kOpponentPos}));
    t.Feed(encode(PlayerReady{kBotPos}));
    t.Feed(encode(RoundStart{kOpponentPos}));
    // The fold names the bot as next, but the round is won; the round end follows.
    t.Feed(encode(PlayerFolded{kOpponentPos, kBotPos}));
    EXPECT_TRUE(t.Run(0).empty());
    RoundEnd end;
    end.winner = kBotPos;
    end.winnerCoins = 5010;
    t.Feed(encode(end));
    EXPECT_EQ(t.bot.RoundsPlayed(), 1);
    EXPECT_EQ(t.bot.Coins(), 5010);
    EXPECT_TRUE(Only<ReadyRequest>(t.Run(0))); // on to the second round
}

TEST(BotPlayer, SitsOutARoundItDidNotReadyForAndReadiesAfterIt) {
    BotTable t;
    t.Login();
    t.bot.TakeOutgoing(); // no Tick yet, so no ready went out
    t.Feed(encode(PlayerReady{kOpponentPos}));
    t.Feed(encode(RoundStart{kBotPos}));
    EXPECT_TRUE(t.Run(5000).empty()); // its position is named, but it was not dealt in
    t.Feed(encode(BetMade{10, kOpponentPos, kBotPos, false, 4980, 30}));
    EXPECT_TRUE(t.Run(5000).empty());
    t.Feed(encode(RoundEnd{}));
    EXPECT_EQ(t.bot.RoundsPlayed(), 0);
    EXPECT_EQ(Only<ReadyRequest>(t.Run(0)), (ReadyRequest{kBotId, kKey, kBotPos}));
}

// Plays whole rounds against an opponent who always follows blind, answering each request as the
// server would, and checks every request the bot makes on the way.
TEST(BotPlayer, PlaysWholeRoundsByTheRules) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        BotTable t({kBotPos, 1, 0, seed, 100});
        t.Seat();
        t.Feed(encode(PlayerReady{kOpponentPos}));
        t.Feed(encode(PlayerReady{kBotPos}));
        t.Feed(encode(RoundStart{kBotPos}));
        std::int32_t blind = 10, open = 20, pot = 20, coins = 4990;
        bool looked = false, over = false;
        int ownTurn = 1;
        const auto& cards = seed % 2 ? kTriple : kSevenHigh;
        for (int step = 0; step < 30 && !over; ++step) {
            const auto sent = t.Run(0);
            ASSERT_EQ(sent.size(), 1u);
            if (const auto look = decode<LookRequest>(sent[0])) {
                ASSERT_FALSE(looked);
                EXPECT_EQ(*look, (LookRequest{kBotId, kBotPos, kKey}));
                looked = true;
                t.Feed(encode(CardsSeen{kBotPos, cards}));
            } else if (const auto bet = decode<BetRequest>(sent[0])) {
                EXPECT_EQ(bet->looked, looked);
                const std::int32_t unit = looked ? open : blind;
                const std::int32_t limit = looked ? 1000 : 500;
                EXPECT_GE(bet->amount, unit);
                EXPECT_LE(bet->amount, limit);
                EXPECT_EQ(bet->amount % unit, 0);
                coins -= bet->amount;
                pot += bet->amount;
                blind = looked ? bet->amount / 2 : bet->amount;
                open = 2 * blind;
                t.Feed(encode(BetMade{bet->amount, kBotPos, kOpponentPos, looked, coins, pot}));
                EXPECT_TRUE(t.Run(0).empty()); // not its turn now
                pot += blind;
                t.Feed(encode(BetMade{blind, kOpponentPos, kBotPos, false, 4000, pot}));
                ++ownTurn;
            } else if (const auto compare = decode<CompareRequest>(sent[0])) {
                EXPECT_GE(ownTurn, 2) << "compared on its first turn";
                EXPECT_EQ(*compare, (CompareRequest{kBotId, kKey, kOpponentId}));
                t.Feed(encode(CompareResult{kBotPos, kOpponentPos, kOpponentPos, kOpponentPos, coins - open,
                                            pot + open, open}));
                over = true;
            } else {
                EXPECT_EQ(decode<FoldRequest>(sent[0]), (FoldRequest{kBotId, kBotPos, kKey}));
                t.Feed(encode(PlayerFolded{kBotPos, kOpponentPos}));
                over = true;
            }
        }
        ASSERT_TRUE(over) << "the round never ended";
        EXPECT_LE(ownTurn, kBotLastTurn);
        RoundEnd end;
        end.winner = kOpponentPos;
        end.winnerCoins = 6000;
        t.Feed(encode(end));
        EXPECT_EQ(t.bot.RoundsPlayed(), 1);
        // One round was asked for: the bot says something (chat is certain here), then leaves.
        const auto last = t.Run(0);
        ASSERT_EQ(last.size(), 3u);
        EXPECT_TRUE(decode<TableChat>(last[0]));
        EXPECT_EQ(decode<LeaveRequest>(last[1]), (LeaveRequest{kBotId, kBotPos}));
        EXPECT_EQ(decode<LogoutRequest>(last[2]), (LogoutRequest{kBotId, kKey}));
        EXPECT_EQ(t.bot.Phase(), BotPhase::Done);
    }
}

} // namespace
} // namespace zjh::server
