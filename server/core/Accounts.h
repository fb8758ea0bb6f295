#pragma once
// Player accounts: id, name, salted password hash (libsodium), head icon, coins and the second
// balance, kept by a back end: an SQLite file (the default) or a PostgreSQL database given as a
// "postgresql://" address, which several servers may share. Every coin movement is committed
// before the caller may report it, so a killed server loses nothing a client has seen: each in a
// transaction of its own, except gifts made while a Batch is held, which share one.
//
// Coins staked in a round leave the player's balance for a stake row of the table; the round's
// end moves the table's stakes to the winner. Stakes left by a killed server are returned to their
// owners when the server, or another given its tables, starts again (StartServing), so coins plus
// stakes stay constant (only gifts spend).
//
// What the callers of a batch's gifts do once a gift is made waits for the commit (see
// AccountsBatch).
//
// Every fault of the database (busy past its wait, a full disk, a damaged page, a lost connection)
// throws DatabaseError after rolling back the operation that met it, so that operation leaves no
// trace.
//
// Not thread-safe: the server runs every service on one thread.
#include "server/core/AccountsBackEnd.h"
#include "server/core/AccountsBatch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zjh::server {

// How long a write waits for another program's lock, retrying, before it fails; once one has
// failed so, how long further writes fail at once instead of each holding up the server's only
// thread for the whole wait again; and how long a batch of gifts stays open for more before it
// commits (the first gift's replies wait that long and a commit more at most).
struct DatabaseWaits {
    int BusyMs = 250;
    int BackoffMs = 1000;
    int BatchMs = 4;
};

class Accounts final {
public:
    // The cost of password hashing. Minimal exists for tests, which create many accounts.
    enum class HashCost { Interactive, Minimal };
    // Whether a missing database is created (serving, adding accounts) or an error (checking).
    enum class Missing { Create, Refuse };
    using Waits = DatabaseWaits;

    // Opens or creates the database: a "postgresql://" address, or an SQLite file ("" or
    // ":memory:" for a private one in memory). Throws std::runtime_error when it cannot, naming the
    // database (never a password): an existing file that is empty or not a database is refused
    // rather than served as a new, empty one. The tables are created or brought up to this
    // program's version.
    explicit Accounts(const std::string& path, HashCost cost = HashCost::Interactive, Waits waits = {},
                      Missing missing = Missing::Create);
    ~Accounts();
    Accounts(const Accounts&) = delete;
    Accounts& operator=(const Accounts&) = delete;

    // Whether `path` names a PostgreSQL database rather than a file.
    static bool IsPostgres(std::string_view path);
    // The database as it may be logged: the file, or the PostgreSQL address without its password.
    const std::string& Description() const { return description_; }

    // Adds an account; id 0 picks the next free id from 10001 on. Returns the id. Throws
    // std::invalid_argument for a taken id, an empty or too long name (20 GBK bytes) or password
    // (1 to 16 bytes, the most both login records carry), a negative coin amount.
    std::uint32_t Add(std::uint32_t userId, std::string_view name, std::string_view password, int icon,
                      std::int64_t coins);
    // Removes every account and stake and forgets the remembered passwords: a fresh database
    // without opening one again, for a caller that runs many short sessions.
    void Clear();
    // Replaces the password hash of an existing account; false when there is no such account.
    bool SetPassword(std::uint32_t userId, std::string_view password);

    std::optional<Account> Find(std::uint32_t userId);
    // The accounts of the given ids that exist, read together (a table's seats in one read), in no
    // particular order.
    std::vector<Account> FindMany(std::span<const std::uint32_t> userIds);
    std::vector<Account> List();
    // The account when the password matches its hash; nothing otherwise. A password that matched
    // once is recognised again by a keyed digest held in memory, so a player's repeated logins
    // (game and room, retries) cost one slow hash, not one each.
    std::optional<Account> CheckLogin(std::uint32_t userId, std::string_view password);
    // How many slow password checks ran: the cost every login beyond the first should avoid.
    std::uint64_t SlowChecks() const { return slowChecks_; }

    // CheckLogin in steps, so that the slow part can run on another thread: the account when the
    // password is the one remembered for it (no slow check needed)...
    std::optional<Account> RememberedLogin(std::uint32_t userId, std::string_view password);
    // ...else the stored hash to check the password against (nothing for an unknown id)...
    std::optional<std::string> StoredHash(std::uint32_t userId);
    // ...and, once the check said yes, the account, remembering the password; nothing when the
    // account's password changed meanwhile.
    std::optional<Account> ConfirmLogin(std::uint32_t userId, std::string_view hash,
                                        std::string_view password);
    // The cost of this database's new hashes, for making a decoy hash of the same cost.
    unsigned long long HashOps() const;
    std::size_t HashMemory() const;

    // Moves `amount` (> 0) from the player's coins to the stakes of `table`. False without effect
    // when the player cannot pay or the amount is not positive.
    bool Stake(std::uint32_t userId, int table, std::int64_t amount);
    // Moves all stakes of `table` to the winner's coins; returns the amount moved.
    std::int64_t Settle(int table, std::uint32_t winner);
    // Returns every stake to its owner; the amount returned. Only for a database no server uses:
    // it would undo the rounds being played.
    std::int64_t RefundStakes();
    // Returns the stakes of one table to their owners: a round that cannot go on.
    std::int64_t RefundStakes(int table);
    std::int64_t StakesOf(int table);

    // The giver pays price x count; the receiver's second balance grows by as much. Nothing
    // changes when the total is not positive, overflows, the giver cannot pay or an account is
    // missing.
    std::optional<GiftTransfer> Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t price,
                                     std::int64_t count);
    // The same gift in the batch when one is held, else at once; `done` learns its outcome once
    // that is final (see AccountsBatch::Gift). Whatever `done` uses must outlive the batch.
    void Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t price, std::int64_t count,
              GiftDone done);

    // While a Batch lives, gifts share one commit; the last one held to go commits them. Every
    // other method commits them first.
    class Batch final {
    public:
        explicit Batch(Accounts& accounts) : batch_(*accounts.batch_) { batch_.Hold(); }
        ~Batch() { batch_.Release(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        AccountsBatch& batch_;
    };
    // Whether made gifts wait for their commit; AfterCommit queues work behind them (or runs it
    // now), so that a reply never overtakes a gift's.
    bool Deferring() const { return batch_->Deferring(); }
    void AfterCommit(std::function<void()> work) { batch_->AfterCommit(std::move(work)); }
    // Commits the gifts waiting in the batch now and does what waited for them.
    void CommitBatch() { batch_->Commit(); }

    // Sum of all coins plus all stakes: constant except for gift spending.
    std::int64_t TotalCoins();
    // Rows written since the database was opened: while it stays the same, no coin can have moved.
    std::int64_t Changes() const;
    // The database's own consistency check; true when it finds nothing wrong.
    bool IntegrityOk();

    // Serving tables, for the server (see AccountsBackEnd): taking them, keeping them, letting go.
    std::int64_t StartServing(const ServerLease& lease);
    bool RenewLease();
    std::int64_t StopServing();
    // A player sits down at this server / gets up. Before StartServing every claim is granted:
    // nothing shares the database then.
    bool ClaimSeat(std::uint32_t userId);
    void ReleaseSeat(std::uint32_t userId);

private:
    std::string Hash(std::string_view password) const;
    using Digest = std::array<unsigned char, 32>;
    Digest LoginDigest(std::string_view hash, std::string_view password) const;

    std::unique_ptr<AccountsBackEnd> store_;
    // Made once the store is; it goes first, rolling back a batch left open.
    std::unique_ptr<AccountsBatch> batch_;
    std::string description_;
    bool serving_ = false;
    HashCost cost_ = HashCost::Interactive;
    // A random key of this process; the digests mean nothing outside it and are never stored.
    std::array<unsigned char, 32> digestKey_{};
    std::unordered_map<std::uint32_t, Digest> verified_;
    std::uint64_t slowChecks_ = 0;
};

} // namespace zjh::server
