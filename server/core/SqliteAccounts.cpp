/*
 * Keeps accounts, table stakes, server leases and seat claims in one SQLite database behind the
 * AccountsBackEnd calls. Each statement text is prepared once and cached in statements_, and a
 * Step borrows a cached statement for one call and resets it afterwards, so one statement must not
 * be held by two Steps at once. Writes that touch several rows run in a Transaction begun
 * IMMEDIATE, which takes the write lock up front. When another program holds that lock past the
 * busy time-out, busyUntilMs_ makes later writes fail at once for backoffMs. The constructor
 * checks the file, sets the journal mode and upgrades the schema before any other call.
 */
#include "server/core/SqliteAccounts.h"

#include "server/core/AccountsServers.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sodium.h>
#include <sqlite3.h>

namespace zjh::server {
namespace {

// Binds, steps and resets one cached statement; the reset on scope exit leaves it ready for the
// next call even when a step throws.
class Step final {
public:
    explicit Step(sqlite3_stmt* s) : s_(s) {}
    ~Step() {
        // Resetting lets the cached statement be stepped again from its first row. Clearing the
        // bindings turns every placeholder back to NULL, so a call that binds fewer values
        // (FindMany's last chunk) never reuses the previous call's.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    Step& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Step& Bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the string_view need not outlive
        // the call.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is available.
    bool Row() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Any other result (busy, constraint, I/O) becomes a DatabaseError; the destructor still
        // resets the statement.
        throw DatabaseError(std::string("database: ") + sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    // Steps to the end, for statements that return no rows or whose rows are not wanted.
    void Run() {
        while (Row()) {
        }
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const {
        // The text pointer is fetched before the byte count, as SQLite requires. The count is used
        // so the value is not cut at an embedded zero byte; NULL gives an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }

private:
    sqlite3_stmt* s_;
};

// Expects the five columns in the order of selectAccount: id, name, icon, coins, bonus.
Account readAccount(const Step& st) {
    Account a;
    a.UserId = static_cast<std::uint32_t>(st.Int(0));
    a.Name = st.Text(1);
    a.Icon = static_cast<int>(st.Int(2));
    a.Coins = st.Int(3);
    a.Bonus = st.Int(4);
    return a;
}

// One named constant, so Insert and Find share a single cached statement; the cache is keyed by
// pointer, not by text.
constexpr const char* selectAccount =
    "SELECT user_id, name, icon, coins, bonus FROM accounts WHERE user_id = ?1";

// Wall-clock time goes into lease_until, which other processes read, so it must be comparable
// across processes. steadyMs serves only this process's back-off, where a clock jump must not
// matter.
std::int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Begins an immediate transaction. It waits for another program's write lock as long as the
// database's busy time-out allows; when that runs out, writes fail at once until `busyUntilMs` has
// passed.
void beginImmediate(sqlite3* db, std::int64_t& busyUntilMs, int backoffMs) {
    if (steadyMs() < busyUntilMs)
        throw DatabaseError("database: locked by another program; not trying again yet");
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    // The mask takes the primary code from an extended one, so SQLITE_BUSY_RECOVERY and the like
    // also start the back-off; other failures do not.
    if ((rc & 0xff) == SQLITE_BUSY) busyUntilMs = steadyMs() + backoffMs;
    throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db));
}

// An immediate transaction that rolls back unless committed.
class Transaction final {
public:
    Transaction(sqlite3* db, std::int64_t& busyUntilMs, int backoffMs) : db_(db) {
        beginImmediate(db_, busyUntilMs, backoffMs);
    }
    // Any exception or early return between begin and Commit undoes the transaction's writes.
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
        // Set only after a successful COMMIT; a failed one leaves done_ false, so the destructor
        // rolls back.
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// Refuses an existing file that SQLite would take for a new, empty database (0 bytes) or that is
// not a database at all, before SQLite opens it.
void checkExistingFile(const std::string& name, bool refuseMissing) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form keeps a missing file or an unreadable path from throwing here; exists is
    // false for both.
    const auto status = fs::status(name, ec);
    if (!fs::exists(status)) {
        if (refuseMissing) throw std::runtime_error("no database " + name);
        return;
    }
    if (!fs::is_regular_file(status)) throw std::runtime_error(name + " is not a database file");
    const auto size = fs::file_size(name, ec);
    if (ec) throw std::runtime_error("cannot read " + name + ": " + ec.message());
    if (size == 0) {
        // A database whose first commit is still only in its write-ahead log is not empty.
        const auto wal = fs::file_size(name + "-wal", ec);
        if (ec || wal == 0)
            throw std::runtime_error(name + " is an empty file, not an accounts database; remove it to "
                                            "start a new database there");
        return;
    }
    // The 16-byte header every SQLite 3 file begins with, including its closing zero byte. A file
    // shorter than 16 bytes fails the read and is refused too.
    constexpr std::string_view header("SQLite format 3\0", 16);
    std::string start(header.size(), '\0');
    std::ifstream in(name, std::ios::binary);
    if (!in.read(start.data(), static_cast<std::streamsize>(start.size())) || start != header)
        throw std::runtime_error(name + " is not an accounts database (not an SQLite file)");
}

} // namespace

SqliteAccounts::SqliteAccounts(const std::string& path, int busyMs, int backoffMs, bool refuseMissing)
    : backoffMs_(backoffMs) {
    // An empty path selects a private in-memory database, which needs no file checks.
    const std::string name = path.empty() ? ":memory:" : path;
    if (name != ":memory:") checkExistingFile(name, refuseMissing);
    // NOMUTEX leaves locking between threads to the caller: the connection and its cached
    // statements must be used by one thread at a time.
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may set a handle even when it fails, and that handle must still be
        // closed; a null handle means allocation failed.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + name + ": " + msg);
    }
    try {
        // The busy time-out decides how long a write waits for another program's lock before
        // SQLITE_BUSY, which beginImmediate turns into the back-off.
        sqlite3_busy_timeout(db_, busyMs);
        // The write-ahead log with a full sync makes each commit durable before the server answers.
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = FULL");
        Exec("PRAGMA foreign_keys = ON");
        Upgrade();
        // sqlite3_open_v2 falls back to read-only when the file cannot be written. That case is
        // refused here rather than at the first stake or gift.
        if (sqlite3_db_readonly(db_, "main") == 1) throw std::runtime_error("the server cannot write to it");
    } catch (const std::exception& e) {
        // The destructor does not run for a constructor that throws, so statements prepared by
        // Upgrade are finalized here before closing.
        for (auto& [sql, st] : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
        throw std::runtime_error("cannot use database " + name + ": " + e.what());
    }
}

SqliteAccounts::~SqliteAccounts() {
    for (auto& [sql, st] : statements_)
        sqlite3_finalize(st);
    sqlite3_close(db_);
}

void SqliteAccounts::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError("database: " + msg);
    }
}

sqlite3_stmt* SqliteAccounts::Prepare(const char* sql) {
    // A statement already prepared for this exact pointer is returned as it is, reset since its
    // last use.
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, st);
    return st;
}

int SqliteAccounts::SchemaVersion() {
    // MAX over an empty table is NULL; COALESCE makes it 0, the version of a database without a
    // version row.
    Step st(Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    st.Row();
    return static_cast<int>(st.Int(0));
}

// Version 0 is a database of the first servers: accounts and stakes without a version row.
void SqliteAccounts::Upgrade() {
    // The whole upgrade is one transaction, so a failure part-way leaves the file at its old
    // version.
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int version = SchemaVersion();
    if (version > kAccountsSchemaVersion)
        throw std::runtime_error("its tables are of version " + std::to_string(version) +
                                 ", made by a later zjh-server; this one knows version " +
                                 std::to_string(kAccountsSchemaVersion));
    if (version < 1) {
        // IF NOT EXISTS, because a version-0 database already has these two tables. The two below
        // are new in version 1 and are created plainly, so one that already exists fails the
        // upgrade.
        Exec("CREATE TABLE IF NOT EXISTS accounts ("
             " user_id INTEGER PRIMARY KEY CHECK (user_id > 0 AND user_id <= 4294967295),"
             " name TEXT NOT NULL, password_hash TEXT NOT NULL, icon INTEGER NOT NULL DEFAULT 0,"
             " coins INTEGER NOT NULL CHECK (coins >= 0), bonus INTEGER NOT NULL DEFAULT 0)");
        Exec("CREATE TABLE IF NOT EXISTS stakes ("
             " table_no INTEGER NOT NULL, user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
             " amount INTEGER NOT NULL CHECK (amount > 0), PRIMARY KEY (table_no, user_id))");
        Exec("CREATE TABLE servers (server_id TEXT PRIMARY KEY, first_table INTEGER NOT NULL,"
             " last_table INTEGER NOT NULL, incarnation INTEGER NOT NULL, lease_until INTEGER NOT NULL,"
             " host TEXT NOT NULL, pid INTEGER NOT NULL)");
        Exec("CREATE TABLE seat_claims (user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),"
             " server_id TEXT NOT NULL)");
        // Leaves exactly one version row.
        Exec("DELETE FROM schema_version; INSERT INTO schema_version (version) VALUES (1)");
    }
    tx.Commit();
}

std::uint32_t SqliteAccounts::Insert(std::uint32_t userId, std::uint32_t firstAuto, std::string_view name,
                                     std::string_view hash, int icon, std::int64_t coins) {
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    // User id 0 asks for the next free id: one past the largest in use, but never below firstAuto.
    // With ids up to 1005 and firstAuto 1000 that gives 1006. An empty table's MAX is NULL and
    // reads as 0, so it gives 1000.
    if (userId == 0) {
        Step st(Prepare("SELECT MAX(user_id) FROM accounts"));
        st.Row();
        const std::int64_t top = st.Int(0);
        // 4294967295 is the largest id the accounts table's CHECK and the uint32 result allow.
        if (top >= 4294967295LL) throw std::invalid_argument("no free user id is left");
        userId = static_cast<std::uint32_t>(std::max<std::int64_t>(top + 1, firstAuto));
    }
    // An explicit id already present is refused here, before the insert would fail on the primary
    // key.
    if (Step(Prepare(selectAccount)).Bind(1, userId).Row())
        throw std::invalid_argument("user id " + std::to_string(userId) + " is taken");
    Step(Prepare("INSERT INTO accounts (user_id, name, password_hash, icon, coins, bonus)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, 0)"))
        .Bind(1, userId)
        .Bind(2, name)
        .Bind(3, hash)
        .Bind(4, icon)
        .Bind(5, coins)
        .Run();
    tx.Commit();
    return userId;
}

bool SqliteAccounts::SetHash(std::uint32_t userId, std::string_view hash) {
    Step(Prepare("UPDATE accounts SET password_hash = ?2 WHERE user_id = ?1"))
        .Bind(1, userId)
        .Bind(2, hash)
        .Run();
    // A single statement commits by itself; false when no account has this id.
    return sqlite3_changes(db_) == 1;
}

std::optional<Account> SqliteAccounts::Find(std::uint32_t userId) {
    Step st(Prepare(selectAccount));
    st.Bind(1, userId);
    if (!st.Row()) return std::nullopt;
    return readAccount(st);
}

std::vector<Account> SqliteAccounts::List() {
    std::vector<Account> all;
    Step st(Prepare("SELECT user_id, name, icon, coins, bonus FROM accounts ORDER BY user_id"));
    while (st.Row())
        all.push_back(readAccount(st));
    return all;
}

std::optional<std::string> SqliteAccounts::StoredHash(std::uint32_t userId) {
    Step st(Prepare("SELECT password_hash FROM accounts WHERE user_id = ?1"));
    st.Bind(1, userId);
    if (!st.Row()) return std::nullopt;
    return st.Text(0);
}

std::optional<AccountLogin> SqliteAccounts::FindLogin(std::uint32_t userId) {
    Step st(
        Prepare("SELECT user_id, name, icon, coins, bonus, password_hash FROM accounts WHERE user_id = ?1"));
    st.Bind(1, userId);
    if (!st.Row()) return std::nullopt;
    return AccountLogin{readAccount(st), st.Text(5)};
}

std::vector<Account> SqliteAccounts::FindMany(std::span<const std::uint32_t> userIds) {
    // A table's seats in one statement; the places left unbound are NULL and match nothing.
    constexpr std::size_t places = 6;
    std::vector<Account> found;
    found.reserve(userIds.size());
    // With 8 ids, the first pass binds ?1 to ?6 and the second binds ?1 and ?2. Rows come back in
    // the database's order, each account at most once per pass, and ids without an account are
    // simply absent.
    for (std::size_t at = 0; at < userIds.size(); at += places) {
        // Each pass takes the same cached statement; the previous pass's Step reset it and cleared
        // its bindings on leaving the loop body.
        Step st(Prepare("SELECT user_id, name, icon, coins, bonus FROM accounts"
                        " WHERE user_id IN (?1, ?2, ?3, ?4, ?5, ?6)"));
        const auto chunk = userIds.subspan(at, std::min(places, userIds.size() - at));
        for (std::size_t i = 0; i < chunk.size(); ++i)
            st.Bind(static_cast<int>(i + 1), std::int64_t{chunk[i]});
        while (st.Row())
            found.push_back(readAccount(st));
    }
    return found;
}

bool SqliteAccounts::Stake(std::uint32_t userId, int table, std::int64_t amount) {
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    // The coins >= ?2 condition lets the decrement happen only when the player can pay, so coins
    // never go negative. No row changed means too few coins or no account, and the return rolls
    // back.
    Step(Prepare("UPDATE accounts SET coins = coins - ?2 WHERE user_id = ?1 AND coins >= ?2"))
        .Bind(1, userId)
        .Bind(2, amount)
        .Run();
    if (sqlite3_changes(db_) != 1) return false;
    // A second stake of the same player at the same table adds to the first: 10 then 20 leaves one
    // row of 30.
    Step(Prepare("INSERT INTO stakes (table_no, user_id, amount) VALUES (?1, ?2, ?3)"
                 " ON CONFLICT (table_no, user_id) DO UPDATE SET amount = amount + excluded.amount"))
        .Bind(1, table)
        .Bind(2, userId)
        .Bind(3, amount)
        .Run();
    tx.Commit();
    return true;
}

std::int64_t SqliteAccounts::StakesOf(int table) {
    Step st(Prepare("SELECT COALESCE(SUM(amount), 0) FROM stakes WHERE table_no = ?1"));
    st.Bind(1, table);
    st.Row();
    return st.Int(0);
}

std::int64_t SqliteAccounts::Settle(int table, std::uint32_t winner) {
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    // The whole table's stakes go to one winner; an empty pot changes nothing.
    const std::int64_t pot = StakesOf(table);
    if (pot == 0) return 0;
    Step(Prepare("UPDATE accounts SET coins = coins + ?2 WHERE user_id = ?1"))
        .Bind(1, winner)
        .Bind(2, pot)
        .Run();
    // Without a winner's row the stakes stay where they are rather than vanish.
    if (sqlite3_changes(db_) != 1) return 0;
    Step(Prepare("DELETE FROM stakes WHERE table_no = ?1")).Bind(1, table).Run();
    tx.Commit();
    return pot;
}

std::int64_t SqliteAccounts::RefundRange(int first, int last) {
    std::int64_t total = 0;
    {
        Step st(Prepare("SELECT COALESCE(SUM(amount), 0) FROM stakes WHERE table_no BETWEEN ?1 AND ?2"));
        st.Bind(1, first).Bind(2, last);
        st.Row();
        total = st.Int(0);
    }
    if (total == 0) return 0;
    // Each owner gets back the sum of their stakes over all tables in the range: stakes of 10 at
    // table 3 and 20 at table 5 give that player 30 for the range 1 to 100. The WHERE keeps
    // accounts without stakes from getting coins + NULL, which the NOT NULL column would refuse.
    Step(Prepare("UPDATE accounts SET coins = coins +"
                 " (SELECT SUM(amount) FROM stakes WHERE stakes.user_id = accounts.user_id"
                 " AND table_no BETWEEN ?1 AND ?2)"
                 " WHERE user_id IN (SELECT user_id FROM stakes WHERE table_no BETWEEN ?1 AND ?2)"))
        .Bind(1, first)
        .Bind(2, last)
        .Run();
    // Deleted only after the refund and within the caller's transaction, so coins plus stakes
    // stays the same.
    Step(Prepare("DELETE FROM stakes WHERE table_no BETWEEN ?1 AND ?2")).Bind(1, first).Bind(2, last).Run();
    return total;
}

std::int64_t SqliteAccounts::RefundStakes(int first, int last) {
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    const std::int64_t total = RefundRange(first, last);
    tx.Commit();
    return total;
}

std::optional<GiftTransfer> SqliteAccounts::GiftRows(std::uint32_t giver, std::uint32_t receiver,
                                                     std::int64_t total) {
    // The same conditional decrement as in Stake: the giver pays the whole total or nothing.
    Step(Prepare("UPDATE accounts SET coins = coins - ?2 WHERE user_id = ?1 AND coins >= ?2"))
        .Bind(1, giver)
        .Bind(2, total)
        .Run();
    if (sqlite3_changes(db_) != 1) return std::nullopt;
    // The receiver gains bonus, not coins. A missing receiver returns nothing after the giver has
    // already paid, and the caller must undo that.
    Step(Prepare("UPDATE accounts SET bonus = bonus + ?2 WHERE user_id = ?1"))
        .Bind(1, receiver)
        .Bind(2, total)
        .Run();
    if (sqlite3_changes(db_) != 1) return std::nullopt;
    auto g = Find(giver);
    auto r = Find(receiver);
    return GiftTransfer{*g, *r};
}

std::optional<GiftTransfer> SqliteAccounts::Gift(std::uint32_t giver, std::uint32_t receiver,
                                                 std::int64_t total) {
    // Commits only a whole gift; when nothing is returned, the destructor rolls back the giver's
    // payment.
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    auto t = GiftRows(giver, receiver, total);
    if (t) tx.Commit();
    return t;
}

void SqliteAccounts::BeginBatch() {
    // Opens a transaction that GiftInBatch calls join and that CommitBatch or AbandonBatch ends.
    beginImmediate(db_, busyUntilMs_, backoffMs_);
}

bool SqliteAccounts::BatchOpen() {
    // SQLite ends a transaction of its own accord on some faults (a full disk, an I/O error).
    return sqlite3_get_autocommit(db_) == 0;
}

std::optional<GiftTransfer> SqliteAccounts::GiftInBatch(std::uint32_t giver, std::uint32_t receiver,
                                                        std::int64_t total) {
    // A savepoint outside a transaction would start one of its own, which nothing commits.
    if (!BatchOpen()) throw DatabaseError("database: the batch's transaction has ended");
    // The savepoint lets one failed gift be undone without losing the gifts already made in the
    // batch.
    Step(Prepare("SAVEPOINT gift")).Run();
    std::optional<GiftTransfer> t;
    try {
        t = GiftRows(giver, receiver, total);
    } catch (const DatabaseError&) {
        // If SQLite has already ended the transaction, there is no savepoint left to roll back to.
        if (BatchOpen()) sqlite3_exec(db_, "ROLLBACK TO gift; RELEASE gift", nullptr, nullptr, nullptr);
        throw;
    }
    if (t)
        Step(Prepare("RELEASE gift")).Run();
    else
        Exec("ROLLBACK TO gift; RELEASE gift");
    return t;
}

void SqliteAccounts::CommitBatch() {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    const std::string message = std::string("database: ") + sqlite3_errmsg(db_);
    // A failed COMMIT can leave the transaction open; rolling it back keeps the next BeginBatch
    // from failing inside an open transaction.
    AbandonBatch();
    throw DatabaseError(message);
}

void SqliteAccounts::AbandonBatch() noexcept {
    if (BatchOpen()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t SqliteAccounts::TotalCoins() {
    // Coins plus stakes: Stake, Settle and the refunds move coins between the two without changing
    // the sum, while gifts move coins out into bonus.
    Step st(Prepare("SELECT (SELECT COALESCE(SUM(coins), 0) FROM accounts) +"
                    " (SELECT COALESCE(SUM(amount), 0) FROM stakes)"));
    st.Row();
    return st.Int(0);
}

void SqliteAccounts::Clear() {
    // Children go before parents: seat_claims and stakes refer to accounts, and with foreign keys
    // on, deleting accounts first would fail.
    Exec("DELETE FROM seat_claims; DELETE FROM servers; DELETE FROM stakes; DELETE FROM accounts");
}

std::int64_t SqliteAccounts::Changes() const {
    // Rows changed by this connection since it opened, across all statements.
    return sqlite3_total_changes64(db_);
}

bool SqliteAccounts::IntegrityOk() {
    try {
        Step st(Prepare("PRAGMA integrity_check"));
        // The check returns the single row ok only when it finds nothing wrong.
        return st.Row() && st.Text(0) == "ok";
    } catch (const DatabaseError&) {
        return false; // a page too damaged to check
    }
}

std::int64_t SqliteAccounts::StartServing(const ServerLease& lease) {
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    // Wall-clock time, since lease_until is compared by every server sharing the file.
    const std::int64_t now = wallMs();
    std::vector<std::string> dead;
    {
        // Other servers whose table range overlaps this one: the ranges first..last and ?2..?3
        // meet when each starts no later than the other ends.
        Step st(Prepare("SELECT server_id, first_table, last_table, lease_until, host, pid FROM servers"
                        " WHERE server_id <> ?1 AND first_table <= ?3 AND last_table >= ?2"));
        st.Bind(1, lease.ServerId).Bind(2, lease.FirstTable).Bind(3, lease.LastTable);
        while (st.Row()) {
            // A running lease blocks the start unless GoneFromThisHost holds for its host and pid;
            // the row of an expired lease is taken over.
            if (st.Int(3) > now && !GoneFromThisHost(st.Text(4), st.Int(5)))
                throw TablesTaken("tables " + std::to_string(st.Int(1)) + " to " + std::to_string(st.Int(2)) +
                                  " are served by " + st.Text(0) + ", whose lease runs " +
                                  std::to_string((st.Int(3) - now + 999) / 1000) + " s more");
            dead.push_back(st.Text(0));
        }
    }
    // This server's own row from an earlier run is removed too, together with its seat claims.
    dead.push_back(lease.ServerId);
    for (const std::string& id : dead) {
        Step(Prepare("DELETE FROM seat_claims WHERE server_id = ?1")).Bind(1, id).Run();
        Step(Prepare("DELETE FROM servers WHERE server_id = ?1")).Bind(1, id).Run();
    }
    // A fresh random incarnation marks this run's row, so RenewLease and StopServing of an earlier
    // run with the same server id match nothing.
    randombytes_buf(&incarnation_, sizeof incarnation_);
    Step(Prepare(
             "INSERT INTO servers (server_id, first_table, last_table, incarnation, lease_until, host, pid)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"))
        .Bind(1, lease.ServerId)
        .Bind(2, lease.FirstTable)
        .Bind(3, lease.LastTable)
        .Bind(4, incarnation_)
        .Bind(5, now + lease.LeaseMs)
        .Bind(6, ThisHost())
        .Bind(7, ThisProcess())
        .Run();
    // Stakes left at these tables by a dead server or an earlier run go back to their owners, in
    // the same transaction that takes the tables.
    const std::int64_t refunded = RefundRange(lease.FirstTable, lease.LastTable);
    tx.Commit();
    // Stored only after the commit; a throw leaves the previous lease_ in place.
    lease_ = lease;
    return refunded;
}

bool SqliteAccounts::RenewLease() {
    // One statement, so no transaction. False when the row is gone or carries another incarnation,
    // that is, when this run no longer holds the lease.
    Step(Prepare("UPDATE servers SET lease_until = ?3 WHERE server_id = ?1 AND incarnation = ?2"))
        .Bind(1, lease_.ServerId)
        .Bind(2, incarnation_)
        .Bind(3, wallMs() + lease_.LeaseMs)
        .Run();
    return sqlite3_changes(db_) == 1;
}

std::int64_t SqliteAccounts::StopServing() {
    Transaction tx(db_, busyUntilMs_, backoffMs_);
    // Tables another server has taken meanwhile are that server's to settle.
    if (!Step(Prepare("SELECT 1 FROM servers WHERE server_id = ?1 AND incarnation = ?2"))
             .Bind(1, lease_.ServerId)
             .Bind(2, incarnation_)
             .Row())
        return 0;
    // The refund happens before the row is deleted, all in one transaction.
    const std::int64_t refunded = RefundRange(lease_.FirstTable, lease_.LastTable);
    Step(Prepare("DELETE FROM seat_claims WHERE server_id = ?1")).Bind(1, lease_.ServerId).Run();
    Step(Prepare("DELETE FROM servers WHERE server_id = ?1")).Bind(1, lease_.ServerId).Run();
    tx.Commit();
    return refunded;
}

bool SqliteAccounts::ClaimSeat(std::uint32_t userId) {
    // A new claim is inserted; an existing one is taken over only when it is already this server's
    // or its server has no running lease. Otherwise the DO UPDATE's WHERE is false, nothing
    // changes and the result is false.
    Step(Prepare("INSERT INTO seat_claims (user_id, server_id) VALUES (?1, ?2)"
                 " ON CONFLICT (user_id) DO UPDATE SET server_id = excluded.server_id"
                 " WHERE seat_claims.server_id = excluded.server_id OR NOT EXISTS (SELECT 1 FROM servers"
                 " WHERE servers.server_id = seat_claims.server_id AND lease_until > ?3)"))
        .Bind(1, userId)
        .Bind(2, lease_.ServerId)
        .Bind(3, wallMs())
        .Run();
    return sqlite3_changes(db_) == 1;
}

void SqliteAccounts::ReleaseSeat(std::uint32_t userId) {
    // Only this server's claim is removed; a claim held by another server is left.
    Step(Prepare("DELETE FROM seat_claims WHERE user_id = ?1 AND server_id = ?2"))
        .Bind(1, userId)
        .Bind(2, lease_.ServerId)
        .Run();
}

} // namespace zjh::server
