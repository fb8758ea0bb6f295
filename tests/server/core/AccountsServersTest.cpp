// Several servers sharing one accounts database: each holds its tables by a lease, seats a player
// only while no other server has them, and what a dead server left on its tables goes back to
// the players when the tables are taken again.
#include "server/AccountsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <thread>

namespace zjh::server {
namespace {

using AccountsServersTest = AccountsTest;

INSTANTIATE_TEST_SUITE_P(BackEnds, AccountsServersTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

ServerLease lease(const char* id, int first, int last, int ms = 60000) {
    return ServerLease{id, first, last, ms};
}

TEST_P(AccountsServersTest, AServerTakesOnlyTablesNoLiveServerHoldsAndGivesBackOnlyTheirStakes) {
    db->Add(1, "a", "pw", 0, 100);
    db->Add(2, "b", "pw", 0, 100);
    ASSERT_TRUE(db->Stake(1, 2, 10)); // left on table 2 by a server that died
    ASSERT_TRUE(db->Stake(2, 7, 20)); // left on table 7
    auto other = Open();
    EXPECT_EQ(db->StartServing(lease("east", 1, 5)), 10);
    EXPECT_EQ(db->StakesOf(7), 20) << "table 7 is not this server's";
    ASSERT_TRUE(db->Stake(1, 3, 30));

    const struct { int first, last; } overlapping[] = {{5, 9}, {1, 1}, {0, 100}, {3, 3}};
    for (const auto& o : overlapping) {
        try {
            other->StartServing(lease("west", o.first, o.last));
            ADD_FAILURE() << o.first << "-" << o.last << " was taken from a live server";
        } catch (const TablesTaken& e) {
            EXPECT_NE(std::string(e.what()).find("east"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(db->StakesOf(3), 30) << "a refused start gives back nothing";
    EXPECT_EQ(other->StartServing(lease("west", 6, 9)), 20);
    EXPECT_EQ(db->StopServing(), 30);
    EXPECT_EQ(db->Find(1)->Coins, 100);
    EXPECT_EQ(db->Find(2)->Coins, 100);
    EXPECT_NO_THROW(other->StartServing(lease("west", 1, 9))) << "east let go of its tables";
}

TEST_P(AccountsServersTest, APlayerIsSeatedAtOneServerAtATime) {
    db->Add(1, "a", "pw", 0, 100);
    db->Add(2, "b", "pw", 0, 100);
    auto west = Open();
    EXPECT_TRUE(west->ClaimSeat(1)) << "before serving nothing is shared";
    db->StartServing(lease("east", 1, 5));
    west->StartServing(lease("west", 6, 9));
    EXPECT_TRUE(db->ClaimSeat(1));
    EXPECT_TRUE(db->ClaimSeat(1)) << "a login repeated at the same server";
    EXPECT_FALSE(west->ClaimSeat(1));
    EXPECT_TRUE(west->ClaimSeat(2));
    EXPECT_FALSE(db->ClaimSeat(2));
    west->ReleaseSeat(1); // not west's to release
    EXPECT_FALSE(west->ClaimSeat(1));
    db->ReleaseSeat(1);
    EXPECT_TRUE(west->ClaimSeat(1));
    west->StopServing();
    EXPECT_TRUE(db->ClaimSeat(2)) << "stopping lets go of every claim";
}

// A server that dies renews its lease no more: once it ran out, its players may sit elsewhere and
// another server may take its tables, giving their stakes back; the dead one, should it wake, finds
// its tables gone and gives nothing back.
TEST_P(AccountsServersTest, ADeadServersPlayersAndTablesAreFreeOnceItsLeaseRanOut) {
    db->Add(1, "a", "pw", 0, 100);
    db->StartServing(lease("east", 1, 5, 300));
    ASSERT_TRUE(db->ClaimSeat(1));
    ASSERT_TRUE(db->Stake(1, 2, 40));
    auto west = Open();
    west->StartServing(lease("west", 6, 9));
    EXPECT_FALSE(west->ClaimSeat(1));
    EXPECT_THROW(Open()->StartServing(lease("spare", 1, 5)), TablesTaken);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(west->ClaimSeat(1));
    auto spare = Open();
    EXPECT_EQ(spare->StartServing(lease("spare", 1, 5)), 40);
    ASSERT_TRUE(spare->Stake(1, 2, 25));
    EXPECT_FALSE(db->RenewLease());
    EXPECT_EQ(db->StopServing(), 0) << "the stakes on table 2 are spare's now";
    EXPECT_EQ(spare->StakesOf(2), 25);
    EXPECT_TRUE(spare->RenewLease());
}

// A server killed and started again under its id takes its tables back at once: the port it
// binds proves the old process gone.
TEST_P(AccountsServersTest, AServerStartedAgainTakesBackItsTablesAndLetsGoOfItsOldClaims) {
    db->Add(1, "a", "pw", 0, 100);
    db->Add(2, "b", "pw", 0, 100);
    auto killed = Open();
    killed->StartServing(lease("east", 1, 5));
    ASSERT_TRUE(killed->ClaimSeat(1));
    ASSERT_TRUE(killed->Stake(1, 1, 30));
    ASSERT_TRUE(killed->Stake(2, 1, 30));
    killed.reset();
    auto west = Open();
    west->StartServing(lease("west", 6, 9));
    EXPECT_FALSE(west->ClaimSeat(1)) << "east's lease runs";
    auto again = Open();
    EXPECT_EQ(again->StartServing(lease("east", 1, 5)), 60);
    EXPECT_EQ(again->TotalCoins(), 200);
    EXPECT_TRUE(west->ClaimSeat(1));
}

TEST_P(AccountsServersTest, ADatabaseOfALaterVersionIsRefused) {
    db.reset();
    if (Postgres()) {
        PGconn* c = PQconnectdb(path_.c_str());
        PQclear(PQexec(c, "UPDATE schema_version SET version = 99"));
        PQfinish(c);
    } else {
        sqlite3* c = nullptr;
        sqlite3_open(path_.c_str(), &c);
        sqlite3_exec(c, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(c);
    }
    try {
        Open();
        ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("version 99"), std::string::npos) << e.what();
    }
    if (Postgres()) {
        PGconn* c = PQconnectdb(path_.c_str());
        PQclear(PQexec(c, "UPDATE schema_version SET version = 1"));
        PQfinish(c);
    }
}

// The first servers' files had accounts and stakes only; they gain the rest and keep their rows.
TEST(AccountsSchema, AnOldFileIsUpgradedKeepingItsAccountsAndStakes) {
    test::TempDb file;
    sqlite3* c = nullptr;
    sqlite3_open(file.Path().c_str(), &c);
    sqlite3_exec(c,
                 "CREATE TABLE accounts (user_id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                 " password_hash TEXT NOT NULL, icon INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL,"
                 " bonus INTEGER NOT NULL DEFAULT 0);"
                 "CREATE TABLE stakes (table_no INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                 " amount INTEGER NOT NULL, PRIMARY KEY (table_no, user_id));"
                 "INSERT INTO accounts VALUES (5, 'old', 'x', 1, 70, 3);"
                 "INSERT INTO stakes VALUES (4, 5, 30);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(c);
    Accounts db(file.Path(), Accounts::HashCost::Minimal);
    EXPECT_EQ(db.Find(5)->Coins, 70);
    EXPECT_EQ(db.StartServing({"east", 1, 9, 60000}), 30);
    EXPECT_EQ(db.Find(5)->Coins, 100);
    EXPECT_TRUE(db.ClaimSeat(5));
}

TEST(AccountsPostgres, APasswordInTheAddressIsNeverShown) {
    std::string why;
    const auto& address = test::PostgresCluster::Address(&why);
    if (!address) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
    const std::string host = address->substr(address->find("host="));
    const std::string wrong = "postgresql://zjh:hunter2@/no_such_db?" + host;
    try {
        Accounts db(wrong, Accounts::HashCost::Minimal);
        ADD_FAILURE() << "opened a database that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no_such_db"), std::string::npos) << e.what();
    }
    Accounts db(*address, Accounts::HashCost::Minimal);
    EXPECT_EQ(
        Accounts(address->substr(0, 13) + "zjh:hunter2" + address->substr(16), Accounts::HashCost::Minimal)
            .Description()
            .find("hunter2"),
        std::string::npos);
}

// A connection the database drops fails the one operation that met it, without effect, and the
// next operation opens a new one.
TEST(AccountsPostgres, ALostConnectionFailsOneOperationWithoutEffect) {
    std::string why;
    const auto& address = test::PostgresCluster::Address(&why);
    if (!address) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
    Accounts db(*address, Accounts::HashCost::Minimal);
    db.Clear();
    db.Add(1, "a", "pw", 0, 100);
    PGconn* admin = PQconnectdb(address->c_str());
    PQclear(PQexec(admin, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                          " WHERE pid <> pg_backend_pid() AND datname = current_database()"));
    PQfinish(admin);
    EXPECT_THROW(db.Stake(1, 1, 30), DatabaseError);
    EXPECT_EQ(db.Find(1)->Coins, 100);
    EXPECT_TRUE(db.Stake(1, 1, 30));
    EXPECT_EQ(db.StakesOf(1), 30);
}

} // namespace
} // namespace zjh::server
