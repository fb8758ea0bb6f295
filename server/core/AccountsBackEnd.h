#pragma once
// Where the accounts live: the rows and the transactions that move coins, without the password
// logic, which Accounts keeps for every back end. Two back ends exist: one SQLite file on the
// server's machine (SqliteAccounts) and a PostgreSQL database that several servers share
// (PostgresAccounts). Each method is one transaction: it commits before returning, or it rolls
// back and throws DatabaseError. Gifts may also share one transaction, a batch, each in a
// savepoint of its own (see AccountsBatch).
//
// Several servers may share one database, each serving its own range of tables. A server holds
// its tables by a lease that it renews while it runs; a seat claim names the server a player sits
// at, so that no other server seats the same player meanwhile.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zjh::server {

class DatabaseError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A server cannot take the tables it was given: another running server holds some of them.
class TablesTaken final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Account {
    std::uint32_t UserId = 0;
    std::string Name; // UTF-8
    int Icon = 0;
    std::int64_t Coins = 0;
    std::int64_t Bonus = 0; // the second balance, grown by gifts received
};

// An account with its stored password hash, read together for a login.
struct AccountLogin {
    Account Row;
    std::string Hash;
};

struct GiftTransfer {
    Account Giver;
    Account Receiver;
};

// One server's hold on its tables: who it is and for how long a silent server's hold lasts.
struct ServerLease {
    std::string ServerId;
    int FirstTable = 1;
    int LastTable = 1;
    int LeaseMs = 10000;
};

// The version of the tables this program reads and writes; a database made by a later program is
// refused rather than written in a form that program does not expect.
constexpr int kAccountsSchemaVersion = 1;

class AccountsBackEnd {
public:
    virtual ~AccountsBackEnd() = default;

    // Inserts an account whose fields were checked; id 0 takes the next free id from `firstAuto`
    // on. Throws std::invalid_argument when the id is taken or none is left.
    virtual std::uint32_t Insert(std::uint32_t userId, std::uint32_t firstAuto, std::string_view name,
                                 std::string_view hash, int icon, std::int64_t coins) = 0;
    virtual bool SetHash(std::uint32_t userId, std::string_view hash) = 0;
    virtual std::optional<Account> Find(std::uint32_t userId) = 0;
    virtual std::vector<Account> List() = 0;
    virtual std::optional<std::string> StoredHash(std::uint32_t userId) = 0;
    // The account and its hash in one read, for a login.
    virtual std::optional<AccountLogin> FindLogin(std::uint32_t userId) = 0;
    // The accounts of the given ids that exist, in one read, in no particular order.
    virtual std::vector<Account> FindMany(std::span<const std::uint32_t> userIds) = 0;

    virtual bool Stake(std::uint32_t userId, int table, std::int64_t amount) = 0;
    virtual std::int64_t Settle(int table, std::uint32_t winner) = 0;
    // Every stake of the tables first to last back to its owner; the amount returned.
    virtual std::int64_t RefundStakes(int first, int last) = 0;
    virtual std::int64_t StakesOf(int table) = 0;
    // The giver pays `total` (> 0) and the receiver's second balance grows by as much.
    virtual std::optional<GiftTransfer> Gift(std::uint32_t giver, std::uint32_t receiver,
                                             std::int64_t total) = 0;

    // A batch of gifts: one transaction that BeginBatch opens (throwing DatabaseError when it
    // cannot), GiftInBatch adds to and CommitBatch ends. A gift in the batch that is refused or
    // fails undoes only itself, unless the fault ended the whole transaction (BatchOpen then says
    // false, and nothing of the batch is written). CommitBatch rolls back and throws DatabaseError
    // when the commit fails; AbandonBatch rolls back. No other method may run while a batch is
    // open.
    virtual void BeginBatch() = 0;
    virtual std::optional<GiftTransfer> GiftInBatch(std::uint32_t giver, std::uint32_t receiver,
                                                    std::int64_t total) = 0;
    virtual bool BatchOpen() = 0;
    virtual void CommitBatch() = 0;
    virtual void AbandonBatch() noexcept = 0;

    virtual std::int64_t TotalCoins() = 0;
    virtual void Clear() = 0;
    virtual std::int64_t Changes() const = 0;
    virtual bool IntegrityOk() = 0;

    // Takes the lease's tables: refused with TablesTaken while another server's lease on one of
    // them runs, unless that server ran on this machine and its process is gone. What this server (by its id)
    // or a server whose lease ran out left behind on these tables, stakes and seat claims, is given back.
    // Returns the stakes returned.
    virtual std::int64_t StartServing(const ServerLease& lease) = 0;
    // Extends the lease; false when it is no longer this server's (another took the tables).
    virtual bool RenewLease() = 0;
    // Gives the stakes of the tables back and lets go of them and of every seat claim.
    virtual std::int64_t StopServing() = 0;
    // Claims the player for this server: false while another server with a running lease has them.
    virtual bool ClaimSeat(std::uint32_t userId) = 0;
    virtual void ReleaseSeat(std::uint32_t userId) = 0;
};

} // namespace zjh::server
