// Rounds whose coin movements the database refuses, on real database files: the one operation is
// refused, the round is called off with every stake going back, the table plays on once the
// database takes writes again, and no coin is lost or made.
#include "GameFixture.h"
#include "server/DatabaseFiles.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace zjh::server::test {
namespace {

constexpr std::int64_t startCoins = 100000;

class DatabaseFaultTest : public Quiet {
protected:
    DatabaseFaultTest() {
        for (std::uint32_t id = 1; id <= 3; ++id)
            db.Add(id, "p" + std::to_string(id), "pw", 0, startCoins);
        total = db.TotalCoins();
        table.emplace(1, settings, db, fixedDeck({cards("AS AH AD"), cards("2C 3D 5H")}));
    }
    // Players 1 and 2 at seats 0 and 1, both ready: a round with player 1 to act first.
    void StartRound() {
        table->Join(0, *db.Find(1), now, out);
        table->Join(1, *db.Find(2), now, out);
        ASSERT_TRUE(table->Ready(1, now, out));
        ASSERT_TRUE(table->Ready(2, now, out));
        ASSERT_TRUE(table->RoundRunning());
        ASSERT_EQ(*table->CurrentSeat(), 0);
        out.clear();
    }
    // What a called-off round tells each player: no scores, the player's own seat as the winner
    // with the coins the player has once the stakes are back.
    void ExpectCalledOff(std::uint32_t userId, int ownPosition) {
        const auto end = last<RoundEnd>(out, userId);
        ASSERT_TRUE(end) << "user " << userId;
        EXPECT_EQ(end->forcedExit, 0);
        EXPECT_EQ(end->winner, ownPosition);
        EXPECT_EQ(end->winnerCoins, startCoins);
        EXPECT_EQ(end->rows[0].position, 6);
        EXPECT_EQ(end->rows[1].position, 7);
        for (const auto& row : end->rows)
            EXPECT_EQ(row.score, 0);
    }

    TempDb file;
    Settings settings;
    Accounts db{file.Path(), Accounts::HashCost::Minimal, {20, 0}};
    std::optional<Table> table;
    std::vector<Outgoing> out;
    std::int64_t now = 1000;
    std::int64_t total = 0;
};

TEST_F(DatabaseFaultTest, ABetRefusedUnderAnotherProgramsLockCallsTheRoundOffAndOnlyItsStakesGoBack) {
    ASSERT_TRUE(db.Stake(3, 2, 500)) << "a round at another table";
    StartRound();
    auto lock = std::make_unique<WriteLock>(file.Path());
    EXPECT_FALSE(table->Bet(1, settings.BlindUnit, now, out));
    EXPECT_FALSE(table->RoundRunning());
    ExpectCalledOff(1, 6);
    ExpectCalledOff(2, 7);
    EXPECT_TRUE(table->RefundOwed()) << "the lock is still held";
    EXPECT_EQ(db.StakesOf(1), 2 * settings.Ante);

    // No round starts while the stakes of the called-off one are not back.
    out.clear();
    ASSERT_TRUE(table->Ready(1, now, out));
    ASSERT_TRUE(table->Ready(2, now, out));
    table->Tick(now + 5000, out);
    EXPECT_FALSE(table->RoundRunning());
    EXPECT_TRUE(received<RoundStart>(out, 1).empty());

    lock.reset();
    table->Tick(now + 6000, out);
    EXPECT_FALSE(table->RefundOwed());
    EXPECT_EQ(db.Find(1)->Coins, startCoins - settings.Ante) << "back, then the ante of the new round";
    EXPECT_TRUE(table->RoundRunning()) << "the ready players start once the database is back";
    EXPECT_EQ(db.StakesOf(2), 500) << "the other table's round keeps its stakes";
    EXPECT_EQ(db.TotalCoins(), total);
}

TEST_F(DatabaseFaultTest, AnAnteRefusedLeavesThePlayersReadyAndTheRoundStartsLater) {
    table->Join(0, *db.Find(1), now, out);
    table->Join(1, *db.Find(2), now, out);
    ASSERT_TRUE(table->Ready(1, now, out));
    {
        WriteLock lock(file.Path());
        out.clear();
        EXPECT_TRUE(table->Ready(2, now, out));
        EXPECT_FALSE(table->RoundRunning());
        EXPECT_TRUE(received<RoundStart>(out, 1).empty()) << "no client hears of a round without antes";
        EXPECT_EQ(db.Find(1)->Coins, startCoins);
    }
    table->Tick(now + 1000, out);
    EXPECT_TRUE(table->RoundRunning());
    EXPECT_EQ(db.TotalCoins(), total);
}

// A write that fails for want of space (here the file size limit, as a full disk fails it) at the
// round's end: the pot is not paid, the stakes go back once the database can write again.
TEST_F(DatabaseFaultTest, APotThatCannotBeWrittenCallsTheRoundOff) {
    StartRound();
    ASSERT_TRUE(table->Bet(1, settings.BlindUnit, now, out));
    out.clear();
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = std::filesystem::file_size(file.Path() + "-wal");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool folded = table->Fold(2, now, out);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(folded) << "the fold itself moves no coin";
    EXPECT_FALSE(table->RoundRunning());
    const auto end = last<RoundEnd>(out, 1);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->rows[0].score, 0) << "nobody is paid";
    EXPECT_EQ(end->winnerCoins, startCoins);
    table->Tick(now + 1000, out);
    EXPECT_FALSE(table->RefundOwed());
    EXPECT_EQ(db.Find(1)->Coins, startCoins);
    EXPECT_EQ(db.Find(2)->Coins, startCoins);
    EXPECT_EQ(db.TotalCoins(), total);
}

// A damaged page under the stakes: the table plays no round (no coin could move safely), but it
// goes on seating players and answering them.
TEST(DatabaseFaultFile, ADamagedStakesPageStopsTheRoundsNotTheTable) {
    SetLogEnabled(false);
    TempDb file;
    {
        Accounts db(file.Path(), Accounts::HashCost::Minimal);
        db.Add(1, "a", "pw", 0, startCoins);
        db.Add(2, "b", "pw", 0, startCoins);
    }
    DamageTable(file.Path(), "stakes");
    Accounts db(file.Path(), Accounts::HashCost::Minimal);
    Settings settings;
    Table table(1, settings, db, {});
    std::vector<Outgoing> out;
    table.Join(0, *db.Find(1), 0, out);
    table.Join(1, *db.Find(2), 0, out);
    EXPECT_EQ(last<TableSnapshot>(out, 1)->players[1].coins, startCoins);
    EXPECT_TRUE(table.Ready(1, 0, out));
    EXPECT_TRUE(table.Ready(2, 0, out));
    table.Tick(60000, out);
    EXPECT_FALSE(table.RoundRunning());
    EXPECT_TRUE(table.RefundOwed());
    EXPECT_EQ(db.Find(1)->Coins, startCoins);
    EXPECT_EQ(db.Find(2)->Coins, startCoins);
}

} // namespace
} // namespace zjh::server::test
