/*
 * Tests drive a Table that sits on an in-memory Accounts database. They seat and ready players,
 * then bet, look, compare, fold, leave and tick the clock. Afterwards they inspect the datagrams
 * each user was sent, read from `out` with last and received, along with the coins the database
 * holds. The fixture seeds four accounts and records the database total, and tests compare against
 * that total to show that antes, bets and payouts only move coins between accounts and table
 * stakes. Each test calls Make before anything that dereferences `table`, and settings changes
 * must come before Make.
 */
#include "GameFixture.h"

namespace zjh::server::test {
namespace {

// Every seeded account starts with this many coins, so expectations are written as startCoins
// minus what was paid or plus what was won.
constexpr std::int64_t startCoins = 100000;

// Table 1 (positions 6 to 11) with players 1, 2, 3 at seats 0, 1, 2 unless a test seats others.
class TableTest : public Quiet {
protected:
    // Runs before each test: it seeds accounts 1 to 4 and snapshots db.TotalCoins so that later
    // checks can show that no coins were created or destroyed.
    void SetUp() override {
        for (std::uint32_t id = 1; id <= 4; ++id)
            db.Add(id, "p" + std::to_string(id), "pw", 0, startCoins);
        total = db.TotalCoins();
    }
    // Builds table 1 afresh with the current settings and a deck that deals `hands` in seat order;
    // the look test shows seat 1 receiving the second hand. Tests that don't care about cards pass
    // an empty list.
    void Make(std::vector<Cards> hands) { table.emplace(1, settings, db, fixedDeck(std::move(hands))); }
    // Joins at `now`, so the seat's ready wait and absence clock start from that time.
    void Seat(std::uint32_t id, int seat) { table->Join(seat, *db.Find(id), now, out); }
    // Seats players 1..n at seats 0..n-1, readies them all and clears the records so far.
    void StartRound(int n) {
        for (int i = 0; i < n; ++i)
            Seat(static_cast<std::uint32_t>(i + 1), i);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(table->Ready(static_cast<std::uint32_t>(i + 1), now, out));
        // Once all n players have readied, the round must already be running, without needing a
        // Tick.
        ASSERT_TRUE(table->RoundRunning());
        // Drops the joins, readies and round start, so each test sees only what its own moves
        // send.
        out.clear();
    }
    // Reads the balance from the database rather than from the table, so it reflects antes and
    // payouts already written.
    std::int64_t Coins(std::uint32_t id) { return db.Find(id)->Coins; }

    Settings settings;
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    // Kept optional so that each test, or each pass of a loop, can construct the table with its
    // own settings and deck.
    std::optional<Table> table;
    std::vector<Outgoing> out;
    // The millisecond clock handed to every table call; tests move it explicitly to reach wait and
    // timeout limits.
    std::int64_t now = 1000;
    std::int64_t total = 0;
};

TEST_F(TableTest, JoinsSendSnapshotsAndTwoReadyPlayersStartARoundWithAntes) {
    Make({});
    Seat(1, 0);
    Seat(2, 3);
    const auto snap = last<TableSnapshot>(out, 1);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->players[0].userId, 1u);
    // Seat s sits at position 6 + s: seat 0 is position 6 and seat 3 is position 9.
    EXPECT_EQ(snap->players[0].position, 6);
    EXPECT_EQ(snap->players[3].userId, 2u);
    EXPECT_EQ(snap->players[3].position, 9);
    EXPECT_EQ(snap->players[3].coins, startCoins);
    // An empty seat shows user 0.
    EXPECT_EQ(snap->players[1].userId, 0u);
    EXPECT_EQ(received<TableSnapshot>(out, 2).size(), 1u) << "the newcomer gets the snapshot with everyone";
    // FreeSeat gives the first free seat from the one asked for onward: seat 3 is taken, so the
    // answer is 4; seat 0 is taken, so it is 1.
    EXPECT_EQ(table->FreeSeat(3), 4);
    EXPECT_EQ(table->FreeSeat(0), 1);

    ASSERT_TRUE(table->Ready(1, now, out));
    // The second Ready is refused, and a single ready player never starts a round.
    EXPECT_FALSE(table->Ready(1, now, out)) << "ready twice";
    EXPECT_FALSE(table->RoundRunning());
    out.clear();
    // With both seated players ready, the round starts inside this call.
    ASSERT_TRUE(table->Ready(2, now, out));
    EXPECT_EQ(last<PlayerReady>(out, 1)->position, 9);
    const auto start = last<RoundStart>(out, 2);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->firstPosition, 6);
    // Each dealt player paid one ante into the pot. The database total is unchanged because stakes
    // still count toward it.
    EXPECT_EQ(Coins(1), startCoins - settings.Ante);
    EXPECT_EQ(Coins(2), startCoins - settings.Ante);
    EXPECT_EQ(table->Pot(), 2 * settings.Ante);
    EXPECT_EQ(db.TotalCoins(), total);
}

TEST_F(TableTest, EverySnapshotShowsTheCoinsTheDatabaseHasNow) {
    Make({});
    Seat(1, 0);
    Seat(2, 1);
    Seat(3, 2);
    // Movements the table never saw: a gift made elsewhere and a stake at another table.
    ASSERT_TRUE(db.Gift(1, 2, 7, 3));
    ASSERT_TRUE(db.Stake(3, 9, 500));
    out.clear();
    Seat(4, 4);
    // Both a member who was already seated and the newcomer get a snapshot built from the database
    // as it stands now.
    for (const std::uint32_t to : {1u, 4u}) {
        const auto snap = last<TableSnapshot>(out, to);
        ASSERT_TRUE(snap);
        EXPECT_EQ(snap->players[0].coins, startCoins - 21);
        EXPECT_EQ(snap->players[1].coins, startCoins);
        EXPECT_EQ(snap->players[1].secondBalance, 21);
        // The 500 staked at table 9 no longer shows in player 3's coins.
        EXPECT_EQ(snap->players[2].coins, startCoins - 500);
        EXPECT_EQ(snap->players[4].coins, startCoins);
        EXPECT_EQ(snap->players[4].userId, 4u);
        EXPECT_EQ(snap->players[3].userId, 0u);
    }
    // A player coming back sees the same.
    ASSERT_TRUE(db.Gift(4, 1, 1, 4));
    out.clear();
    // CatchUp resends the snapshot to player 1, again reading the database, so player 4's later
    // gift of 1 × 4 appears.
    table->CatchUp(1, out);
    const auto back = last<TableSnapshot>(out, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->players[0].secondBalance, 4);
    EXPECT_EQ(back->players[4].coins, startCoins - 4);
}

TEST_F(TableTest, ReadyPlayersWaitForTheRestOfTheTableThenStartWithoutThem) {
    Make({});
    Seat(1, 0);
    Seat(2, 1);
    Seat(3, 2);
    table->Ready(1, now, out);
    table->Ready(2, now, out);
    // One millisecond before ReadyWaitSeconds have passed since the readies, the round still
    // waits; at exactly the limit it starts.
    table->Tick(now + settings.ReadyWaitSeconds * 1000 - 1, out);
    EXPECT_FALSE(table->RoundRunning());
    out.clear();
    table->Tick(now + settings.ReadyWaitSeconds * 1000, out);
    EXPECT_TRUE(table->RoundRunning());
    EXPECT_EQ(Coins(3), startCoins) << "the player who was not ready pays no ante";

    // The idle player sits the round out and keeps the seat; every client hears it before the
    // deal, since the clients deal to every seat they show.
    EXPECT_TRUE(table->SeatOf(3));
    EXPECT_EQ(table->Members(), (std::vector<std::uint32_t>{1, 2, 3}));
    for (std::uint32_t id = 1; id <= 3; ++id) {
        const auto left = last<PlayerLeft>(out, id);
        ASSERT_TRUE(left) << "user " << id;
        // Seat 2 is position 8. SitsOut tells clients to drop the seat for this deal while the
        // player keeps it.
        EXPECT_EQ(*left, (PlayerLeft{8, LeaveReason::SitsOut}));
    }
    const auto leftAt = std::find_if(out.begin(), out.end(), [](const Outgoing& o) {
        return o.UserId == 1 && decode<PlayerLeft>(o.Bytes);
    });
    const auto startAt = std::find_if(out.begin(), out.end(), [](const Outgoing& o) {
        return o.UserId == 1 && decode<RoundStart>(o.Bytes);
    });
    // Both iterators point into the same vector, so comparing them compares the order in which the
    // messages were sent.
    EXPECT_LT(leftAt, startAt) << "the seat is out before the deal";
    // Sitting out is not standing up, so there is no one for the caller to release.
    EXPECT_TRUE(table->TakeStoodUp().empty());

    // Readying during the round is for the next one, and is announced once this one has ended.
    out.clear();
    // Player 3's ready during the round is accepted, but no PlayerReady is broadcast until the
    // round ends.
    EXPECT_TRUE(table->Ready(3, now, out));
    EXPECT_TRUE(received<PlayerReady>(out, 1).empty());
    EXPECT_FALSE(table->Ready(1, now, out)) << "a dealt player readies after the round";
    // Whichever of seats 0 and 1 holds the turn folds. That leaves one dealt player, which ends
    // the round.
    const std::uint32_t actor = table->CurrentSeat() == 0 ? 1 : 2;
    ASSERT_TRUE(table->Fold(actor, now, out));
    ASSERT_FALSE(table->RoundRunning());
    const auto endAt = std::find_if(
        out.begin(), out.end(), [](const Outgoing& o) { return o.UserId == 1 && decode<RoundEnd>(o.Bytes); });
    const auto readyAt = std::find_if(out.begin(), out.end(), [](const Outgoing& o) {
        return o.UserId == 1 && decode<PlayerReady>(o.Bytes);
    });
    ASSERT_NE(readyAt, out.end());
    EXPECT_LT(endAt, readyAt);
    // The held ready is announced after RoundEnd, with player 3's position 8.
    EXPECT_EQ(decode<PlayerReady>(readyAt->Bytes)->position, 8);
    EXPECT_EQ(last<TableSnapshot>(out, 1)->players[2].userId, 3u)
        << "clients that dropped the seat show it again";

    // The next round deals the player who sat out.
    ASSERT_TRUE(table->Ready(1, now, out));
    ASSERT_TRUE(table->Ready(2, now, out));
    // Even though all three are ready, the next round waits AfterRoundWaitSeconds after the round
    // ended at `now`.
    table->Tick(now + settings.AfterRoundWaitSeconds * 1000, out);
    EXPECT_TRUE(table->RoundRunning());
    // Player 3 is dealt in this time and pays the ante.
    EXPECT_EQ(Coins(3), startCoins - settings.Ante);
}

TEST_F(TableTest, APlayerNotReadyForTheAbsenceLimitLeavesTheSeatWhenARoundStarts) {
    settings.AbsentSeconds = 60;
    Make({});
    Seat(1, 0);
    Seat(2, 1);
    Seat(3, 2);
    // Player 3 joined 61 s earlier, which is over the 60 s absence limit, and has not readied.
    now += 61000;
    table->Ready(1, now, out);
    table->Ready(2, now, out);
    out.clear();
    table->Tick(now + settings.ReadyWaitSeconds * 1000, out);
    ASSERT_TRUE(table->RoundRunning());
    EXPECT_FALSE(table->SeatOf(3));
    for (std::uint32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(last<PlayerLeft>(out, id), (PlayerLeft{8, LeaveReason::Absent})) << "user " << id;
    // TakeStoodUp hands the caller the ids the table removed, here only player 3.
    EXPECT_EQ(table->TakeStoodUp(), (std::vector<std::uint32_t>{3}));
}

TEST_F(TableTest, ANewcomerGetsTheWholeWaitToReadyUp) {
    Make({});
    Seat(1, 0);
    Seat(2, 1);
    Seat(3, 2);
    table->Ready(1, now, out);
    table->Ready(2, now, out);
    // Player 4 joins at seat 3, one second before the first wait would have run out.
    const std::int64_t joinedAt = now + settings.ReadyWaitSeconds * 1000 - 1000;
    table->Join(3, *db.Find(4), joinedAt, out);
    // At the old deadline nothing starts, because the newcomer's arrival restarted the wait.
    table->Tick(now + settings.ReadyWaitSeconds * 1000, out);
    EXPECT_FALSE(table->RoundRunning()) << "the wait starts again for the newcomer";
    // A full wait after the join, the round starts with players 3 and 4 sitting out.
    table->Tick(joinedAt + settings.ReadyWaitSeconds * 1000, out);
    EXPECT_TRUE(table->RoundRunning());
    EXPECT_TRUE(table->TakeStoodUp().empty()) << "both sit the round out";
    EXPECT_TRUE(table->SeatOf(3) && table->SeatOf(4));
}

TEST_F(TableTest, AReadyPlayerWhoCanNoLongerPayTheAnteSitsTheRoundOut) {
    Make({});
    Seat(1, 0);
    Seat(2, 1);
    Seat(3, 2);
    ASSERT_TRUE(table->Ready(3, now, out));
    // This gift spends 1 × (startCoins − Ante + 1), which leaves player 3 with Ante − 1 coins
    // after it has already readied.
    ASSERT_TRUE(db.Gift(3, 1, startCoins - settings.Ante + 1, 1)) << "spends below one ante";
    ASSERT_TRUE(table->Ready(1, now, out));
    out.clear();
    // The ante is checked again when the round starts. Player 3 cannot pay it and sits out rather
    // than losing the seat.
    ASSERT_TRUE(table->Ready(2, now, out));
    ASSERT_TRUE(table->RoundRunning());
    EXPECT_TRUE(table->SeatOf(3));
    EXPECT_EQ(last<PlayerLeft>(out, 1), (PlayerLeft{8, LeaveReason::SitsOut}));
    EXPECT_TRUE(table->TakeStoodUp().empty());
}

TEST_F(TableTest, ReadyNeedsTheMinimumCoins) {
    db.Add(9, "poor", "pw", 0, settings.MinCoins - 1);
    Make({});
    Seat(9, 0);
    // A refused ready sends no announcement to anyone.
    EXPECT_FALSE(table->Ready(9, now, out));
    EXPECT_TRUE(received<PlayerReady>(out, 9).empty());
}

TEST_F(TableTest, BlindAndLookedBetsSetTheUnitsPotAndNextActor) {
    Make({cards("2D 4C 6H"), cards("AD AC KH"), cards("3S 5D 9C")});
    StartRound(3);
    // The first turn goes to seat 0, position 6.
    EXPECT_EQ(table->CurrentSeat(), 0);

    // Blind follow of 10.
    ASSERT_TRUE(table->Bet(1, 10, now, out));
    auto bet = last<BetMade>(out, 3);
    ASSERT_TRUE(bet);
    EXPECT_EQ(bet->amount, 10);
    EXPECT_EQ(bet->bettor, 6);
    EXPECT_EQ(bet->next, 7);
    EXPECT_FALSE(bet->looked);
    // The bettor paid the 10 ante plus 10. The pot of 40 is three antes of 10 plus this bet.
    EXPECT_EQ(bet->bettorCoins, startCoins - 20);
    EXPECT_EQ(bet->pot, 40);

    // Player 2 looks; only their own copy carries the cards.
    ASSERT_TRUE(table->Look(2, out));
    EXPECT_FALSE(table->Look(2, out)) << "a second look";
    const auto own = last<CardsSeen>(out, 2);
    const auto other = last<CardsSeen>(out, 1);
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->cards, (std::array<std::int32_t, 3>{cards("AD AC KH")[0], cards("AD AC KH")[1],
                                                       cards("AD AC KH")[2]}));
    // Other players learn only that position 7 looked; each of its cards shows as -1.
    EXPECT_EQ(other->cards, (std::array<std::int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(other->position, 7);

    // A looked player pays double: 15 is too little, 20 follows and keeps the unit at 10.
    EXPECT_FALSE(table->Bet(2, 15, now, out));
    ASSERT_TRUE(table->Bet(2, 20, now, out));
    bet = last<BetMade>(out, 1);
    EXPECT_EQ(bet->amount, 20);
    EXPECT_TRUE(bet->looked);
    // The turn moves from position 7 to 8, seat 2.
    EXPECT_EQ(bet->next, 8);
    EXPECT_EQ(bet->pot, 60);
    EXPECT_EQ(table->Unit(), 10);

    // A blind raise to 50 lifts the unit; the looked player must now pay 100.
    ASSERT_TRUE(table->Bet(3, 50, now, out));
    EXPECT_EQ(table->Unit(), 50);
    // After seat 2, the turn wraps around to position 6.
    EXPECT_EQ(last<BetMade>(out, 2)->next, 6);
    ASSERT_TRUE(table->Bet(1, 50, now, out));
    EXPECT_FALSE(table->Bet(2, 99, now, out));
    ASSERT_TRUE(table->Bet(2, 100, now, out));
    // The pot grows 60 + 50 + 50 + 100 = 260, and the database's stakes for table 1 equal it.
    EXPECT_EQ(table->Pot(), 260);
    EXPECT_EQ(db.StakesOf(1), 260);
    EXPECT_EQ(db.TotalCoins(), total);
}

TEST_F(TableTest, RefusedBetsChangeNothing) {
    Make({});
    StartRound(2);
    // The pot is recorded first, to show that no refused bet moves any coins.
    const auto pot = table->Pot();
    const struct {
        std::uint32_t user;
        std::int32_t amount;
        const char* why;
    } refused[] = {
        {2, 10, "out of turn"},
        {4, 10, "not at the table"},
        {1, 9, "below the unit"},
        {1, settings.SingleMax / 2 + 1, "a blind bet above half the one-bet maximum"},
        {1, -10, "negative"},
        {1, 0, "nothing"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(table->Bet(r.user, r.amount, now, out)) << r.why;
        EXPECT_EQ(table->Pot(), pot) << r.why;
    }
    // Refused bets send nothing to anyone.
    EXPECT_TRUE(out.empty());
    // Looking raises the cap for a single bet from half of SingleMax to SingleMax itself.
    table->Look(1, out);
    EXPECT_FALSE(table->Bet(1, settings.SingleMax + 1, now, out)) << "a looked bet above the one-bet maximum";
    EXPECT_TRUE(table->Bet(1, settings.SingleMax, now, out));
    EXPECT_EQ(Coins(1), startCoins - settings.Ante - settings.SingleMax);
}

TEST_F(TableTest, APersonalMaximumCapsWhatOnePlayerStakes) {
    settings.PersonalMax = 100;
    Make({});
    StartRound(2);
    ASSERT_TRUE(table->Bet(1, 90, now, out)) << "ante 10 + 90";
    ASSERT_TRUE(table->Bet(2, 90, now, out));
    // Another 90 would bring player 1 to 190 staked, over the cap of 100. The refusal leaves the
    // turn at seat 0.
    EXPECT_FALSE(table->Bet(1, 90, now, out));
    EXPECT_EQ(table->CurrentSeat(), 0);
}

TEST_F(TableTest, ComparingOpensOnTheSecondTurnAndATieGoesAgainstTheChallenger) {
    // Players 1 and 2 hold the same ranks: the challenger loses the tie.
    Make({cards("AD KC 3H"), cards("AS KH 3D"), cards("2D 2C 5H")});
    StartRound(3);
    // Comparing is refused until every dealt player has had a turn.
    EXPECT_FALSE(table->Compare(1, 2, now, out)) << "first turn";
    ASSERT_TRUE(table->Bet(1, 10, now, out));
    ASSERT_TRUE(table->Bet(2, 10, now, out));
    ASSERT_TRUE(table->Bet(3, 10, now, out));
    EXPECT_FALSE(table->Compare(1, 1, now, out)) << "with oneself";
    EXPECT_FALSE(table->Compare(1, 4, now, out)) << "with someone not at the table";
    EXPECT_FALSE(table->Compare(2, 3, now, out)) << "out of turn";
    out.clear();
    // After one bet from each player, the turn is back at seat 0.
    ASSERT_TRUE(table->Compare(1, 2, now, out));
    const auto r = last<CompareResult>(out, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->challenger, 6);
    EXPECT_EQ(r->challenged, 7);
    EXPECT_EQ(r->winner, 7);
    EXPECT_EQ(r->stake, 10);
    // The pot is 30 in antes + 30 in bets + a 10 stake = 70. The challenger paid its ante, bet and
    // stake, 10 each.
    EXPECT_EQ(r->pot, 70);
    EXPECT_EQ(r->next, 7) << "the turn passes on from the challenger's seat";
    EXPECT_EQ(r->challengerCoins, startCoins - 30);
    EXPECT_FALSE(table->Bet(1, 10, now, out)) << "the loser is out";
    // Two players are still in, so no RoundEnd goes out.
    EXPECT_FALSE(last<RoundEnd>(out, 1));
}

TEST_F(TableTest, ALookedChallengerStakesTheOpenUnitAndTheRoundEndShowsOnlyWhatEachMayKnow) {
    const Cards c1 = cards("AD AC AH"), c2 = cards("KS QS JS"), c3 = cards("2D 4C 6H");
    Make({c1, c2, c3});
    StartRound(3);
    ASSERT_TRUE(table->Bet(1, 10, now, out));
    ASSERT_TRUE(table->Bet(2, 10, now, out));
    ASSERT_TRUE(table->Fold(3, now, out));
    ASSERT_TRUE(table->Look(1, out));
    out.clear();
    ASSERT_TRUE(table->Compare(1, 2, now, out));
    // The unit is 10 and player 1 has looked, so the stake for the compare is doubled to 20.
    EXPECT_EQ(last<CompareResult>(out, 2)->stake, 20);
    EXPECT_EQ(last<CompareResult>(out, 2)->winner, 6);
    // Player 3 has folded, so once the loser is out only the winner remains and the round ends.
    EXPECT_FALSE(table->RoundRunning());

    // 30 in antes, then player 1's and player 2's bets of 10 each, then player 1's stake of 20.
    const std::int64_t pot = 30 + 20 + 20;
    EXPECT_EQ(Coins(1), startCoins - 10 - 10 - 20 + pot);
    EXPECT_EQ(db.TotalCoins(), total);
    const auto e1 = last<RoundEnd>(out, 1);
    const auto e3 = last<RoundEnd>(out, 3);
    ASSERT_TRUE(e1 && e3);
    EXPECT_EQ(e1->forcedExit, 0);
    EXPECT_EQ(e1->winner, 6);
    EXPECT_EQ(e1->winnerCoins, Coins(1));
    // Rows are net results by position: the winner gets the pot of 70 minus the 40 it paid, which
    // is 30; position 7 lost its ante and bet; position 8 lost its ante; unused rows are -1 and 0.
    const RoundEnd::ScoreRow rows[6] = {
        {6, static_cast<std::int32_t>(pot - 40)}, {7, -20}, {8, -10}, {-1, 0}, {-1, 0}, {-1, 0}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e1->rows[i], rows[i]) << "row " << i;
    const std::array<std::int32_t, 3> none{-1, -1, -1};
    // A player sees its own hand and the hand of anyone it was compared with. Folded player 3 sees
    // only its own hand.
    EXPECT_EQ(e1->cards[0], (std::array<std::int32_t, 3>{c1[0], c1[1], c1[2]}));
    EXPECT_EQ(e1->cards[1], (std::array<std::int32_t, 3>{c2[0], c2[1], c2[2]})) << "compared with";
    EXPECT_EQ(e1->cards[2], none);
    EXPECT_EQ(e3->cards[0], none);
    EXPECT_EQ(e3->cards[1], none);
    EXPECT_EQ(e3->cards[2], (std::array<std::int32_t, 3>{c3[0], c3[1], c3[2]}));
}

// How long after `from` the table folds the player whose turn it is, ticked every 100 ms as the
// server ticks it; -1 when it does not within a minute.
std::int64_t timeOutAfter(Table& table, std::int64_t from, std::vector<Outgoing>& out) {
    // A timeout shows up as the turn moving away from the actor. The result is the elapsed time at
    // the first 100 ms tick where that happened.
    const auto actor = table.CurrentSeat();
    for (std::int64_t t = from; t <= from + 60000; t += 100) {
        table.Tick(t, out);
        if (table.CurrentSeat() != actor) return t - from;
    }
    return -1;
}

// A turn ends on the server only after the player's countdown has shown 0 on the client: the
// first one starts there when the deal animation ends, which takes longer with more players
// (the figures are the clients' deal at the default table size), the later ones at once.
TEST_F(TableTest, TurnTimeOutsComeOnlyAfterTheClientsCountdownsEnd) {
    const std::int64_t dealMs[] = {0, 0, 520, 810, 1040, 1270, 1480};
    // Accounts 5 and 6 are needed to seat up to six players.
    for (std::uint32_t id = 5; id <= 6; ++id)
        db.Add(id, "p" + std::to_string(id), "pw", 0, startCoins);
    for (int players = 2; players <= 6; ++players) {
        // Make replaces the table on every pass while the database carries over, so players rejoin
        // with their coins as left by earlier passes.
        Make({});
        StartRound(players);
        const std::int64_t first = timeOutAfter(*table, now, out);
        EXPECT_GE(first, 40000 + dealMs[players]) << players << " players";
        EXPECT_LE(first, 40000 + dealMs[players] + 3000) << players << " players";
        const auto f = last<PlayerFolded>(out, 2);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->position, 6);
        EXPECT_EQ(f->next, 7);
        // With two players the first timeout fold ends the round, so there is no second turn to
        // time.
        if (players == 2) continue;
        ASSERT_TRUE(table->RoundRunning());
        // The second turn is timed from the moment the first one timed out.
        const std::int64_t second = timeOutAfter(*table, now + first, out);
        EXPECT_GE(second, 30000) << players << " players";
        EXPECT_LE(second, 32000) << players << " players";
        EXPECT_EQ(last<PlayerFolded>(out, 3)->position, 7);
        out.clear();
    }
}

TEST_F(TableTest, TurnTimeOutsEndTheRoundWithCoinsConserved) {
    Make({});
    StartRound(3);
    const std::int64_t first = timeOutAfter(*table, now, out);
    ASSERT_GT(first, 0);
    ASSERT_GT(timeOutAfter(*table, now + first, out), 0);
    const auto e = last<RoundEnd>(out, 1);
    ASSERT_TRUE(e);
    // Seats 0 and 1 both time out and fold. Player 3 wins the pot and gains the other two antes.
    EXPECT_EQ(e->winner, 8);
    EXPECT_EQ(Coins(3), startCoins + 2 * settings.Ante);
    EXPECT_EQ(db.TotalCoins(), total);
}

// After a round the players who are not ready keep their seats while the result is on their
// screens, however soon the others are ready; the setting changes how long.
TEST_F(TableTest, PlayersNotReadyKeepTheirSeatsForAWhileAfterARound) {
    for (const int afterRound : {30, 45}) {
        settings.AfterRoundWaitSeconds = afterRound;
        Make({});
        StartRound(3);
        ASSERT_TRUE(table->Fold(1, now, out));
        ASSERT_TRUE(table->Fold(2, now, out));
        ASSERT_FALSE(table->RoundRunning());
        // Both folds happen at `now`, so that is when the round ended.
        const std::int64_t ended = now;
        ASSERT_TRUE(table->Ready(1, ended, out));
        ASSERT_TRUE(table->Ready(2, ended, out));
        // 100 ms before the after-round wait ends, the round has not started even though two
        // players are ready.
        table->Tick(ended + afterRound * 1000 - 100, out);
        EXPECT_FALSE(table->RoundRunning()) << afterRound;
        EXPECT_TRUE(table->TakeStoodUp().empty());
        table->Tick(ended + afterRound * 1000, out);
        EXPECT_TRUE(table->RoundRunning()) << afterRound;
        // Player 3 was not ready: it sits this round out and keeps the seat.
        EXPECT_TRUE(table->TakeStoodUp().empty());
        // Player 3 is still at seat 2.
        EXPECT_EQ(table->SeatOf(3), 2);
        out.clear();
    }
}

TEST_F(TableTest, LeavingDuringARoundFoldsAndAForcedExitEndsATwoPlayerRound) {
    Make({});
    StartRound(3);
    // Three players: the leaver folds and the others hear that the player left.
    table->Leave(2, now, out);
    // The leaver at position 7 folds, and the actor at seat 0 keeps the turn.
    EXPECT_EQ(last<PlayerFolded>(out, 1)->position, 7);
    EXPECT_EQ(last<PlayerFolded>(out, 1)->next, 6) << "the turn stays with the actor";
    EXPECT_EQ(last<PlayerLeft>(out, 1)->position, 7);
    EXPECT_FALSE(table->FreeSeat(1) == 1) << "the seat keeps its stake until the round ends";
    EXPECT_TRUE(table->RoundRunning());
    out.clear();
    // Two players: the round ends at once and names the one who quit.
    table->Leave(1, now, out);
    // Now only two dealt players remain, so a leave ends the round immediately and names position
    // 6 as the forced exit.
    const auto e = last<RoundEnd>(out, 3);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->forcedExit, 6);
    EXPECT_EQ(e->winner, 8);
    EXPECT_TRUE(received<PlayerLeft>(out, 3).empty());
    EXPECT_EQ(Coins(3), startCoins + 2 * settings.Ante);
    // With the round over, seat 0 is free again.
    EXPECT_EQ(table->FreeSeat(0), 0);
    EXPECT_EQ(db.TotalCoins(), total);
}

} // namespace
} // namespace zjh::server::test
