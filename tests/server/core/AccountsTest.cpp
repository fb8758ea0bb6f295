/*
 * Tests Accounts, the coin and login store, on both back ends through the fixture's `db`, then
 * faults only SQLite can show. Add creates balances. Stake moves coins from a balance onto a
 * table, and Settle or RefundStakes moves them off again, so TotalCoins stays fixed throughout.
 * Gift moves coins from a giver's balance to a receiver's bonus. CheckLogin remembers a digest
 * after a slow check, so repeats cost nothing until the hash changes or Clear runs. Database-level
 * faults surface as DatabaseError or runtime_error, and the data stays as it was.
 */
#include "server/core/Accounts.h"
#include "server/AccountsFixture.h"
#include "server/DatabaseFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace zjh::server {
namespace {

INSTANTIATE_TEST_SUITE_P(BackEnds, AccountsTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(AccountsTest, AddsFindsListsAndChecksPasswords) {
    // Id 0 asks for the next id to be assigned: 10001 first, then 10002, with the explicit id 7 in
    // between kept as given and not moving that count.
    EXPECT_EQ(db->Add(0, "张三", "secret", 3, 5000), 10001u);
    EXPECT_EQ(db->Add(7, "bob", "pw", 0, 100), 7u);
    EXPECT_EQ(db->Add(0, "carol", "pw", 0, 100), 10002u);
    const auto a = db->Find(10001);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name, "张三");
    EXPECT_EQ(a->Icon, 3);
    EXPECT_EQ(a->Coins, 5000);
    EXPECT_EQ(a->Bonus, 0);
    EXPECT_EQ(db->List().size(), 3u);
    // Passwords match case-sensitively, and an empty password or an unknown id is a plain false,
    // not an exception.
    EXPECT_TRUE(db->CheckLogin(10001, "secret"));
    EXPECT_FALSE(db->CheckLogin(10001, "Secret"));
    EXPECT_FALSE(db->CheckLogin(10001, ""));
    EXPECT_FALSE(db->CheckLogin(999, "secret"));
    EXPECT_TRUE(db->SetPassword(10001, "other"));
    EXPECT_FALSE(db->CheckLogin(10001, "secret"));
    EXPECT_TRUE(db->CheckLogin(10001, "other"));
    // Setting the password of an id that has no account reports false.
    EXPECT_FALSE(db->SetPassword(4242, "x"));
}

TEST_P(AccountsTest, RepeatedLoginsCostOneSlowCheck) {
    db->Add(10001, "dan", "secret", 0, 100);
    const std::uint64_t before = db->SlowChecks();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(db->CheckLogin(10001, "secret"));
    // Five right logins cost one slow check, the first; the other four were answered from the
    // remembered digest.
    EXPECT_EQ(db->SlowChecks(), before + 1);
    EXPECT_FALSE(db->CheckLogin(10001, "secreT")); // a wrong password is never taken from memory
    EXPECT_EQ(db->SlowChecks(), before + 2);
    // A wrong try in between does not drop what was remembered for the right password.
    EXPECT_TRUE(db->CheckLogin(10001, "secret"));
    EXPECT_EQ(db->SlowChecks(), before + 2);
    db->SetPassword(10001, "new");
    EXPECT_FALSE(db->CheckLogin(10001, "secret")); // the remembered digest dies with the old hash
    EXPECT_TRUE(db->CheckLogin(10001, "new"));
}

TEST_P(AccountsTest, ARememberedLoginReadsTheCoinsAsTheyAreNow) {
    db->Add(10001, "dan", "secret", 0, 100);
    db->Add(10002, "eve", "pw", 0, 100);
    EXPECT_FALSE(db->RememberedLogin(10001, "secret")); // nothing remembered before a check
    ASSERT_TRUE(db->CheckLogin(10001, "secret"));
    ASSERT_TRUE(db->Stake(10001, 1, 30));
    ASSERT_TRUE(db->Gift(10002, 10001, 5, 2));
    const auto again = db->RememberedLogin(10001, "secret");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Name, "dan");
    // 100 coins less the 30 staked leaves 70; the bonus is eve's gift of 5 × 2 = 10.
    EXPECT_EQ(again->Coins, 70);
    EXPECT_EQ(again->Bonus, 10);
    EXPECT_FALSE(db->RememberedLogin(10001, "secreT"));
    // A check confirmed against a hash replaced meanwhile is refused.
    const auto hash = db->StoredHash(10002);
    ASSERT_TRUE(hash);
    db->SetPassword(10002, "new");
    // The hash was read before SetPassword replaced it, so confirming against it must fail even
    // with the old password.
    EXPECT_FALSE(db->ConfirmLogin(10002, *hash, "pw"));
    EXPECT_FALSE(db->RememberedLogin(10002, "pw"));
}

TEST_P(AccountsTest, FindsSeveralAccountsInOneReadSkippingMissingOnes) {
    for (std::uint32_t id = 1; id <= 8; ++id)
        db->Add(id, "p" + std::to_string(id), "pw", static_cast<int>(id), 100 * id);
    ASSERT_TRUE(db->Stake(3, 1, 50));
    // More ids than a table's seats, one missing and one twice.
    const std::vector<std::uint32_t> ids{8, 3, 42, 1, 2, 4, 5, 6, 7, 3};
    auto found = db->FindMany(ids);
    // The test relies on neither the order of the results nor whether a repeated id comes back
    // once or twice, so it sorts and removes repeats first.
    std::sort(found.begin(), found.end(),
              [](const Account& a, const Account& b) { return a.UserId < b.UserId; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Account& a, const Account& b) { return a.UserId == b.UserId; }),
                found.end());
    ASSERT_EQ(found.size(), 8u);
    for (const Account& a : found) {
        EXPECT_EQ(a.Name, "p" + std::to_string(a.UserId));
        EXPECT_EQ(a.Icon, static_cast<int>(a.UserId));
        // Account 3 began with 300 and staked 50 on table 1, so 250 is left.
        EXPECT_EQ(a.Coins, a.UserId == 3 ? 250 : 100 * a.UserId);
    }
    // An empty list of ids reads nothing and gives an empty result.
    EXPECT_TRUE(db->FindMany({}).empty());
}

TEST_P(AccountsTest, ClearingStartsAfreshAndChangesCountOnlyWrites) {
    db->Add(10001, "dan", "secret", 0, 100);
    ASSERT_TRUE(db->Stake(10001, 1, 40));
    ASSERT_TRUE(db->CheckLogin(10001, "secret"));
    // Taken after the stake, so any later rise can only come from the steps that follow.
    const std::int64_t written = db->Changes();
    db->List();
    db->TotalCoins();
    EXPECT_FALSE(db->CheckLogin(10001, "wrong"));
    EXPECT_EQ(db->Changes(), written) << "reads and checks write nothing";
    db->Clear();
    // Clear is a write, so it raises the count.
    EXPECT_GT(db->Changes(), written);
    EXPECT_TRUE(db->List().empty());
    EXPECT_EQ(db->TotalCoins(), 0) << "the stakes went too";
    // The same account and password again: the remembered digest is gone, so it is checked anew.
    db->Add(10001, "dan", "secret", 0, 100);
    const std::uint64_t slow = db->SlowChecks();
    EXPECT_TRUE(db->CheckLogin(10001, "secret"));
    EXPECT_EQ(db->SlowChecks(), slow + 1);
}

TEST_P(AccountsTest, RefusesBadAccounts) {
    db->Add(5, "eve", "pw", 0, 1);
    EXPECT_THROW(db->Add(5, "again", "pw", 0, 1), std::invalid_argument);
    EXPECT_THROW(db->Add(0, "", "pw", 0, 1), std::invalid_argument);
    // Each of these characters takes two bytes in GBK, so the limit is 20 bytes and not 20
    // characters.
    EXPECT_THROW(db->Add(0, "一二三四五六七八九十一", "pw", 0, 1), std::invalid_argument) << "22 GBK bytes";
    EXPECT_NO_THROW(db->Add(0, "一二三四五六七八九十", "pw", 0, 1)) << "20 GBK bytes";
    EXPECT_THROW(db->Add(0, "x", "", 0, 1), std::invalid_argument);
    EXPECT_THROW(db->Add(0, "x", "12345678901234567", 0, 1), std::invalid_argument);
    EXPECT_THROW(db->Add(0, "x", "pw", 0, -1), std::invalid_argument);
    // Only eve and the ten-character name were stored; every refused Add left nothing behind.
    EXPECT_EQ(db->List().size(), 2u);
}

TEST_P(AccountsTest, StakesAndSettlementConserveCoins) {
    db->Add(1, "a", "pw", 0, 100);
    db->Add(2, "b", "pw", 0, 50);
    const auto total = db->TotalCoins();
    EXPECT_TRUE(db->Stake(1, 3, 40));
    EXPECT_TRUE(db->Stake(2, 3, 50));
    // b staked all 50 of its coins, so even 1 more is refused.
    EXPECT_FALSE(db->Stake(2, 3, 1)) << "b has nothing left";
    EXPECT_FALSE(db->Stake(1, 3, 0));
    EXPECT_FALSE(db->Stake(1, 3, -5));
    EXPECT_FALSE(db->Stake(9, 3, 5)) << "no such account";
    EXPECT_TRUE(db->Stake(1, 3, 10));
    // 100 − 40 − 10 = 50.
    EXPECT_EQ(db->Find(1)->Coins, 50);
    // 40 + 50 + 10 on table 3.
    EXPECT_EQ(db->StakesOf(3), 100);
    EXPECT_EQ(db->TotalCoins(), total);

    EXPECT_EQ(db->Settle(4, 1), 0) << "another table has no stakes";
    // Settle returns the pot it paid to the winner: b had 0 left, and the 100 on table 3 brings it
    // to 100.
    EXPECT_EQ(db->Settle(3, 2), 100);
    EXPECT_EQ(db->Find(2)->Coins, 100);
    EXPECT_EQ(db->StakesOf(3), 0);
    EXPECT_EQ(db->TotalCoins(), total);
}

TEST_P(AccountsTest, GiftsMovePriceTimesCountToTheSecondBalanceOrNothing) {
    db->Add(1, "giver", "pw", 0, 100);
    db->Add(2, "receiver", "pw", 0, 0);
    // 30 × 3 = 90 comes out of the giver's 100, leaving 10; it lands in the receiver's bonus, not
    // its coins.
    const auto t = db->Gift(1, 2, 30, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Giver.Coins, 10);
    EXPECT_EQ(t->Receiver.Bonus, 90);
    EXPECT_EQ(t->Receiver.Coins, 0);
    const struct {
        std::uint32_t giver, receiver;
        std::int64_t price, count;
    } refused[] = {{1, 2, 11, 1}, {1, 2, 0, 1}, {1, 2, 5, 0},        {1, 2, 5, -1},
                   {1, 9, 5, 1},  {9, 2, 5, 1}, {1, 2, 65536, 65536}};
    for (const auto& r : refused) {
        EXPECT_FALSE(db->Gift(r.giver, r.receiver, r.price, r.count)) << r.price << " x " << r.count;
        // Balances are checked after each refusal, so any one that moved coins would show here.
        EXPECT_EQ(db->Find(1)->Coins, 10);
        EXPECT_EQ(db->Find(2)->Bonus, 90);
    }
}

TEST(AccountsFile, StakesSurviveReopeningUntilRefundedAndThePasswordIsNeverStored) {
    const auto path =
        std::filesystem::temp_directory_path() / ("zjh-accounts-" + std::to_string(::getpid()) + ".db");
    // A file left over from an earlier run would carry its accounts and stakes into this one.
    std::filesystem::remove(path);
    {
        Accounts db(path.string(), Accounts::HashCost::Minimal);
        db.Add(1, "a", "plain-secret", 0, 100);
        db.Add(2, "b", "pw", 0, 100);
        ASSERT_TRUE(db.Stake(1, 1, 30));
        ASSERT_TRUE(db.Stake(2, 1, 20));
    }
    {
        Accounts db(path.string(), Accounts::HashCost::Minimal);
        // The two stakes of 30 and 20 are still on table 1 after reopening, and a's balance still
        // lacks its 30.
        EXPECT_EQ(db.StakesOf(1), 50);
        EXPECT_EQ(db.Find(1)->Coins, 70);
        // With no table given, every table's stakes go back to their owners.
        EXPECT_EQ(db.RefundStakes(), 50);
        EXPECT_EQ(db.StakesOf(1), 0);
        EXPECT_EQ(db.Find(1)->Coins, 100);
        EXPECT_EQ(db.Find(2)->Coins, 100);
        EXPECT_TRUE(db.IntegrityOk());
        EXPECT_TRUE(db.CheckLogin(1, "plain-secret"));
    }
    // The main file and its write-ahead log are read as raw bytes; the password must appear in
    // neither, only its hash.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(path.string() + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("plain-secret"), std::string::npos) << suffix;
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}

TEST_P(AccountsTest, RefundingOneTableLeavesTheOthersStakes) {
    db->Add(1, "a", "pw", 0, 100);
    db->Add(2, "b", "pw", 0, 100);
    ASSERT_TRUE(db->Stake(1, 3, 30));
    ASSERT_TRUE(db->Stake(2, 3, 20));
    ASSERT_TRUE(db->Stake(1, 4, 5));
    // Only table 3's 30 and 20 come back; a gets 30 back, so 100 − 30 − 5 + 30 = 95.
    EXPECT_EQ(db->RefundStakes(3), 50);
    EXPECT_EQ(db->StakesOf(3), 0);
    EXPECT_EQ(db->StakesOf(4), 5);
    EXPECT_EQ(db->Find(1)->Coins, 95);
    EXPECT_EQ(db->Find(2)->Coins, 100);
    // A table already refunded has nothing left to give.
    EXPECT_EQ(db->RefundStakes(3), 0);
}

using test::WriteLock;

// Another program's write lock: a write waits for it, retrying, and fails without effect once
// the wait runs out; after that, writes fail at once for the back-off time, reads go on.
TEST(AccountsFaults, AWriteLockHeldTooLongRefusesTheWriteWithoutEffect) {
    test::TempDb file;
    // Read here as a 50 ms wait and a 60 s back-off, so the back-off still holds after the lock is
    // gone.
    Accounts db(file.Path(), Accounts::HashCost::Minimal, {50, 60000});
    db.Add(1, "a", "pw", 0, 100);
    {
        WriteLock lock(file.Path());
        EXPECT_THROW(db.Stake(1, 1, 30), DatabaseError);
        // A gift is a write too, and is refused the same way.
        EXPECT_THROW(db.Gift(1, 1, 5, 1), DatabaseError);
        EXPECT_EQ(db.Find(1)->Coins, 100) << "reads go on under another program's lock";
    }
    EXPECT_THROW(db.Stake(1, 1, 30), DatabaseError) << "within the back-off, writes fail at once";
    EXPECT_EQ(db.Find(1)->Coins, 100);
    // The refused stake left nothing on the table.
    EXPECT_EQ(db.StakesOf(1), 0);
}

TEST(AccountsFaults, AWriteLockReleasedWithinTheWaitIsWaitedFor) {
    test::TempDb file;
    // A 10 s wait is far longer than the 50 ms the other thread holds the lock.
    Accounts db(file.Path(), Accounts::HashCost::Minimal, {10000, 0});
    db.Add(1, "a", "pw", 0, 100);
    auto lock = std::make_unique<WriteLock>(file.Path());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lock->Release();
    });
    // The stake waits, retrying, until the lock is released, and then succeeds.
    EXPECT_TRUE(db.Stake(1, 1, 30));
    release.join();
    EXPECT_EQ(db.StakesOf(1), 30);
}

// A file that is there but is not a database is refused with its name, never served as a new one.
TEST(AccountsFaults, RefusesFilesThatAreNotDatabases) {
    test::TempDb file;
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "empty file"},
        {"text", "[table]\nAnte=10\n", "not an accounts database"},
        {"short", "SQLite", "not an accounts database"},
        {"random", std::string(8192, '\x7f'), "not an accounts database"},
    };
    for (const auto& c : cases) {
        {
            // Truncating replaces what the previous case wrote.
            std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        try {
            Accounts db(file.Path(), Accounts::HashCost::Minimal);
            ADD_FAILURE() << c.what << " was opened";
        } catch (const std::runtime_error& e) {
            // The error names the file and says why it was refused.
            EXPECT_NE(std::string(e.what()).find(file.Path()), std::string::npos)
                << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
        std::ifstream in(file.Path(), std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A refused file must not be rewritten, not even as an empty database.
        EXPECT_EQ(after, c.bytes) << c.what << " must stay as it was";
    }
    std::filesystem::remove(file.Path());
    // With Missing::Refuse an absent file is an error, and no file is created.
    EXPECT_THROW(Accounts(file.Path(), Accounts::HashCost::Minimal, {}, Accounts::Missing::Refuse),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_NO_THROW(Accounts(file.Path(), Accounts::HashCost::Minimal)) << "created on first use";
    // The file the default mode just created now exists, so Refuse opens it.
    EXPECT_NO_THROW(Accounts(file.Path(), Accounts::HashCost::Minimal, {}, Accounts::Missing::Refuse));
}

// A damaged page fails the operations that touch it, and only those.
TEST(AccountsFaults, ADamagedPageFailsWhatTouchesItAndTheCheckSaysSo) {
    test::TempDb file;
    {
        // This scope closes the database before its pages are damaged.
        Accounts db(file.Path(), Accounts::HashCost::Minimal);
        db.Add(1, "a", "pw", 0, 100);
        db.Add(2, "b", "pw", 0, 100);
    }
    test::DamageTable(file.Path(), "stakes");
    Accounts db(file.Path(), Accounts::HashCost::Minimal);
    EXPECT_FALSE(db.IntegrityOk());
    EXPECT_THROW(db.Stake(1, 1, 30), DatabaseError);
    // Refunding a single table also reads the damaged stakes table.
    EXPECT_THROW(db.RefundStakes(1), DatabaseError);
    EXPECT_EQ(db.Find(1)->Coins, 100) << "the failed stake was rolled back";
    // A gift touches only accounts, whose pages are intact.
    const auto gift = db.Gift(1, 2, 10, 1);
    ASSERT_TRUE(gift) << "the accounts' own pages are sound";
    EXPECT_EQ(gift->Receiver.Bonus, 10);
}

} // namespace
} // namespace zjh::server
