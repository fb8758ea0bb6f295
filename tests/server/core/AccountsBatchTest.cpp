// Gifts that share one commit, on both back ends: a refused one undoes only itself, nothing is
// reported before the commit, any other use of the database commits first, and a commit that
// fails refuses every gift of the batch and writes nothing.
#include "server/AccountsFixture.h"
#include "server/DatabaseFiles.h"
#include "server/core/Accounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <libpq-fe.h>
#include <string>
#include <thread>
#include <vector>

namespace zjh::server {
namespace {

class AccountsBatchTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        if (IsSkipped()) return;
        // A batch that stays open until it is full or let go, whatever the time.
        db = std::make_unique<Accounts>(path_, Accounts::HashCost::Minimal, DatabaseWaits{.BatchMs = 600000});
        db->Add(1, "giver", "pw", 0, 100);
        db->Add(2, "receiver", "pw", 0, 0);
        db->Add(3, "poor", "pw", 0, 5);
    }
    // A gift whose outcome is written to `events` as "<name> made <giver's coins>", "<name>
    // refused" or "<name> failed".
    void Gift(const char* name, std::uint32_t giver, std::uint32_t receiver, std::int64_t price) {
        db->Gift(giver, receiver, price, 1, [this, name = std::string(name)](const GiftOutcome& o) {
            if (!o.Fault.empty())
                events.push_back(name + " failed");
            else if (!o.Made)
                events.push_back(name + " refused");
            else
                events.push_back(name + " made " + std::to_string(o.Made->Giver.Coins));
        });
    }
    // Coins, stakes and second balances: only a gift moves coins to a second balance.
    std::int64_t Everything() {
        std::int64_t bonus = 0;
        for (const Account& a : db->List())
            bonus += a.Bonus;
        return db->TotalCoins() + bonus;
    }
    // Makes the open batch's commit fail: a disk that takes no more bytes, or a connection that
    // the database server ends.
    std::unique_ptr<test::FileSizeLimit> BreakTheCommit() {
        if (!Postgres())
            return std::make_unique<test::FileSizeLimit>(std::filesystem::file_size(path_ + "-wal"));
        PGconn* admin = PQconnectdb(path_.c_str());
        PGresult* r = PQexec(admin, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                    " WHERE datname = current_database() AND pid <> pg_backend_pid()");
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(admin);
        PQclear(r);
        PQfinish(admin);
        return nullptr;
    }

    std::vector<std::string> events;
};

INSTANTIATE_TEST_SUITE_P(BackEnds, AccountsBatchTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(AccountsBatchTest, ARefusedGiftUndoesOnlyItselfAndTheMadeOnesAreReportedInOrderAfterOneCommit) {
    const std::int64_t everything = Everything();
    const auto other = Open(); // another server's view of the database
    {
        const Accounts::Batch batch(*db);
        Gift("a", 1, 2, 30);
        Gift("poor", 3, 2, 10);
        Gift("nobody", 1, 99, 10);
        db->AfterCommit([this] { events.push_back("work"); });
        Gift("b", 1, 2, 50);
        EXPECT_EQ(events, (std::vector<std::string>{"poor refused", "nobody refused"}))
            << "refusals are final at once; the made gifts wait for the commit";
        EXPECT_TRUE(db->Deferring());
        EXPECT_EQ(other->Find(1)->Coins, 100) << "nothing is visible before the commit";
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"poor refused", "nobody refused", "a made 70", "work", "b made 20"}));
    EXPECT_FALSE(db->Deferring());
    EXPECT_EQ(other->Find(1)->Coins, 20);
    EXPECT_EQ(other->Find(2)->Bonus, 80);
    EXPECT_EQ(other->Find(3)->Coins, 5);
    EXPECT_EQ(Everything(), everything);
}

TEST_P(AccountsBatchTest, AStakeAfterAGiftOfTheSamePlayerCommitsTheGiftFirst) {
    const std::int64_t total = db->TotalCoins();
    const Accounts::Batch batch(*db);
    Gift("a", 1, 2, 60);
    EXPECT_FALSE(db->Stake(1, 7, 50)) << "the gift left 40";
    EXPECT_EQ(events, std::vector<std::string>{"a made 40"}) << "reported before the stake ran";
    EXPECT_TRUE(db->Stake(1, 7, 40));
    Gift("b", 1, 2, 1);
    EXPECT_EQ(events.back(), "b refused") << "the stake took the rest";
    EXPECT_EQ(db->StakesOf(7), 40);
    EXPECT_EQ(db->TotalCoins(), total - 60);
}

TEST_P(AccountsBatchTest, AFailedCommitRefusesEveryGiftOfTheBatchAndWritesNothing) {
    {
        const Accounts::Batch batch(*db);
        Gift("a", 1, 2, 30);
        db->AfterCommit([this] { events.push_back("work"); });
        Gift("b", 1, 2, 20);
        const auto broken = BreakTheCommit();
        db->CommitBatch();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"a failed", "work", "b failed"}));
    EXPECT_EQ(Open()->Find(1)->Coins, 100);
    EXPECT_EQ(Open()->Find(2)->Bonus, 0);
    // The database takes the next batch as usual.
    events.clear();
    {
        const Accounts::Batch batch(*db);
        Gift("c", 1, 2, 10);
    }
    EXPECT_EQ(events, std::vector<std::string>{"c made 90"});
    EXPECT_EQ(Open()->Find(2)->Bonus, 10);
}

TEST_P(AccountsBatchTest, ABatchCommitsOnceItHoldsTheMostGifts) {
    db->Add(4, "rich", "pw", 0, 100000);
    std::size_t made = 0;
    const Accounts::Batch batch(*db);
    for (std::size_t i = 1; i <= AccountsBatch::kMostGifts; ++i)
        db->Gift(4, 2, 1, 1, [&](const GiftOutcome& o) { made += o.Made.has_value(); });
    EXPECT_EQ(made, AccountsBatch::kMostGifts);
    EXPECT_FALSE(db->Deferring());
}

// A batch that has been open for its time commits at its next gift.
TEST(AccountsBatch, ABatchOpenForItsTimeCommitsAtTheNextGift) {
    Accounts db(":memory:", Accounts::HashCost::Minimal, DatabaseWaits{.BatchMs = 20});
    db.Add(1, "giver", "pw", 0, 100);
    db.Add(2, "receiver", "pw", 0, 0);
    int made = 0;
    const auto gift = [&] { db.Gift(1, 2, 1, 1, [&](const GiftOutcome& o) { made += o.Made.has_value(); }); };
    const Accounts::Batch batch(db);
    gift();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    gift();
    EXPECT_EQ(made, 2);
}

} // namespace
} // namespace zjh::server
