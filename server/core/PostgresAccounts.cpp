/*
 * Keeps accounts, table stakes, server leases and seat claims in PostgreSQL through libpq, over
 * one connection used from the caller's thread. Every statement goes through Run. Run reconnects
 * when the connection is gone outside a transaction, prepares each SQL text once per connection,
 * and throws DatabaseError on failure; Result owns each PGresult. Multi-statement work uses the
 * Transaction guard or the batch calls, which go through TransactionStep. TransactionStep keeps
 * inTransaction_, so a connection lost mid-transaction fails instead of reconnecting. Servers take
 * table ranges by lease in StartServing, renew them with RenewLease and give them up with
 * StopServing, refunding the stakes on those tables each time.
 */
#include "server/core/PostgresAccounts.h"

#include "server/core/AccountsServers.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <sodium.h>
#include <string_view>
#include <vector>

namespace zjh::server {

// Owns a PGresult and frees it with PQclear when the owner goes; it is move-only through its
// unique_ptr. Reads convert libpq's text-format values.
class PostgresAccounts::Result final {
public:
    explicit Result(PGresult* r) : r_(r, PQclear) {}
    int Rows() const { return PQntuples(r_.get()); }
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_.get(), row, col),
                           static_cast<std::size_t>(PQgetlength(r_.get(), row, col)));
    }
    // from_chars leaves v at 0 when the field is not a number, such as a NULL, which libpq returns
    // as an empty string.
    std::int64_t Int(int row, int col) const {
        std::int64_t v = 0;
        const char* p = PQgetvalue(r_.get(), row, col);
        std::from_chars(p, p + PQgetlength(r_.get(), row, col), v);
        return v;
    }
    // The text format gives booleans as "t" or "f".
    bool Bool(int row, int col) const { return Text(row, col) == "t"; }
    // The command's tag, such as "COMMIT" or "ROLLBACK".
    std::string Status() const { return PQcmdStatus(r_.get()); }
    // Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t Affected() const { return std::atoll(PQcmdTuples(r_.get())); }
    // The error that failed the statement, or "" when it succeeded.
    std::string Error(pg_conn* conn) const {
        // A null PGresult counts as a fatal error, and its message then comes from the connection
        // instead.
        const ExecStatusType status = r_ ? PQresultStatus(r_.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return {};
        std::string message = r_ ? PQresultErrorMessage(r_.get()) : PQerrorMessage(conn);
        // libpq messages end in a newline, which is trimmed so the message fits into one log line.
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        return message.empty() ? "unknown error" : message;
    }

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> r_;
};

namespace {

std::string str(std::int64_t v) {
    return std::to_string(v);
}

// After a connection failed, how long operations fail at once before the next attempt.
constexpr std::int64_t kReconnectPauseMs = 1000;

// Uses the steady clock, so changes to the wall clock do not stretch or cut the reconnect pause.
std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Columns must follow selectAccount's order: user_id, name, icon, coins, bonus. FindLogin appends
// password_hash as column 5.
Account readAccount(const PostgresAccounts::Result& r, int row) {
    Account a;
    a.UserId = static_cast<std::uint32_t>(r.Int(row, 0));
    a.Name = r.Text(row, 1);
    a.Icon = static_cast<int>(r.Int(row, 2));
    a.Coins = r.Int(row, 3);
    a.Bonus = r.Int(row, 4);
    return a;
}

constexpr const char* selectAccount =
    "SELECT user_id, name, icon, coins, bonus FROM accounts WHERE user_id = $1::bigint";

// A transaction that rolls back unless committed.
template <class Owner> class Transaction final {
public:
    // BEGIN runs in the constructor; if it throws, no guard exists, and no ROLLBACK is attempted.
    explicit Transaction(Owner run) : run_(std::move(run)) { run_("BEGIN"); }
    ~Transaction() {
        // Rolls back whenever Commit was not reached, as when a statement throws or a caller
        // returns early. A DatabaseError here is swallowed, because a throw from a destructor
        // would end the program.
        if (!done_) try {
                run_("ROLLBACK");
            } catch (const DatabaseError&) {
                // The connection is gone, and the transaction with it.
            }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        // done_ is set before COMMIT runs, so if COMMIT throws, the destructor does not try a
        // ROLLBACK; TransactionStep has already marked the transaction over.
        done_ = true;
        run_("COMMIT");
    }

private:
    Owner run_;
    bool done_ = false;
};

} // namespace

// Builds a printable address from user, host, port and dbname only, so a password given in the URI
// never appears in the logs or error messages that use it.
std::string PostgresAccounts::Describe(const std::string& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
    if (!options) {
        PQfreemem(error);
        return "a PostgreSQL database (an address libpq cannot read)";
    }
    std::string user, host, port, dbname;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        const std::string_view key(o->keyword);
        if (key == "user") user = o->val;
        if (key == "host") host = o->val;
        if (key == "port") port = o->val;
        if (key == "dbname") dbname = o->val;
    }
    PQconninfoFree(options);
    return "postgresql://" + (user.empty() ? "" : user + "@") + host + (port.empty() ? "" : ":" + port) +
           "/" + dbname;
}

// On failure the half-made connection is closed here, because the destructor does not run for a
// constructor that throws.
PostgresAccounts::PostgresAccounts(const std::string& uri, int waitMs, bool refuseMissing)
    : uri_(uri), description_(Describe(uri)), waitMs_(waitMs) {
    try {
        Connect();
        Upgrade(refuseMissing);
    } catch (const std::exception& e) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw std::runtime_error("cannot use database " + description_ + ": " + e.what());
    }
}

PostgresAccounts::~PostgresAccounts() {
    PQfinish(conn_);
}

void PostgresAccounts::Connect() {
    // Prepared statements live per connection, so their names are dropped along with the old
    // connection.
    PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
    const std::int64_t now = steadyMs();
    // During the pause after a failed attempt, this throws without contacting the host.
    if (now < retryAtMs_) throw DatabaseError("database: cannot be reached; not trying again yet");
    // Every wait on the database holds up the server's only thread: a host that does not answer
    // fails the connection after a few seconds, and a connection whose peer went silent is taken
    // for lost after a few more, unless the address says otherwise (its values come last).
    const char* keys[] = {"connect_timeout",  "keepalives_idle", "keepalives_interval",
                          "keepalives_count", "dbname",          nullptr};
    // The URI is passed as dbname with expand_dbname set to 1, so libpq parses it as a connection
    // string, and its own settings override the defaults listed before it.
    const char* values[] = {"3", "2", "1", "3", uri_.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_) throw DatabaseError("database: out of memory");
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn_);
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        // Until then further operations fail at once instead of each waiting for the host again.
        retryAtMs_ = steadyMs() + kReconnectPauseMs;
        throw DatabaseError("database: " + message);
    }
    // A statement waiting for a lock, or slow for any reason, holds up every table of the server:
    // it fails after the wait instead, like a busy SQLite file.
    const std::string wait = std::to_string(waitMs_);
    // Notices ("already exists, skipping") are no news to a server's log.
    Run("SELECT set_config('statement_timeout', $1, false), set_config('lock_timeout', $1, false),"
        " set_config('client_min_messages', 'warning', false)",
        {wait});
}

// Each SQL string is prepared once per connection and reused by name afterwards. Names count up
// from the map's size, so they restart at zjh0 after Connect clears it.
PostgresAccounts::Result PostgresAccounts::Run(const char* sql, std::initializer_list<std::string> params) {
    // A connection lost since the last statement is opened again (its prepared statements are gone
    // with it); one that cannot be fails this statement. Within a transaction it is not: the
    // transaction's earlier statements went with the connection, and the later ones must not be
    // committed without them.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        if (inTransaction_) throw DatabaseError("database: the connection was lost in a transaction");
        Connect();
    }
    auto name = prepared_.find(sql);
    if (name == prepared_.end()) {
        const std::string id = "zjh" + std::to_string(prepared_.size());
        // A failed prepare throws before the name is stored, so the next call prepares it again.
        const Result made(PQprepare(conn_, id.c_str(), sql, 0, nullptr));
        if (const std::string error = made.Error(conn_); !error.empty())
            throw DatabaseError("database: " + error);
        name = prepared_.emplace(sql, id).first;
    }
    // values points into the params strings, which live for the whole call. Every parameter goes
    // as text, and the SQL casts it, as in $1::bigint.
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    // Null lengths and formats mean text parameters; the final 0 asks for text results, which
    // Result's readers expect.
    Result result(PQexecPrepared(conn_, name->second.c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0));
    if (const std::string error = result.Error(conn_); !error.empty())
        throw DatabaseError("database: " + error);
    return result;
}

// BEGIN goes through Run like any statement, so it may reconnect first while inTransaction_ is
// still false. COMMIT and ROLLBACK clear the flag before running, so a failure of theirs leaves no
// transaction marked open.
void PostgresAccounts::TransactionStep(const char* sql) {
    const bool begin = std::string_view(sql) == "BEGIN";
    if (!begin) {
        // Whatever happens to the COMMIT or ROLLBACK, the transaction is over.
        const bool lost = !conn_ || PQstatus(conn_) != CONNECTION_OK;
        inTransaction_ = false;
        if (lost) {
            if (std::string_view(sql) == "ROLLBACK") return; // it went with the connection
            throw DatabaseError("database: the connection was lost before the commit");
        }
    }
    Run(sql);
    // True only after a successful BEGIN, and false after a successful COMMIT or ROLLBACK.
    inTransaction_ = begin;
}

void PostgresAccounts::Upgrade(bool refuseMissing) {
    // With refuseMissing, a database without schema_version is refused before anything is created
    // in it.
    if (refuseMissing && !Run("SELECT to_regclass('schema_version') IS NOT NULL").Bool(0, 0))
        throw std::runtime_error("it holds no accounts; serving creates them");
    // The whole upgrade is one transaction: if any step throws, the guard rolls it back and no
    // partial schema remains.
    Transaction tx([this](const char* sql) { TransactionStep(sql); });
    // Servers starting together on a new database create the tables once.
    Run("SELECT pg_advisory_xact_lock(4140741101)");
    // Created under the lock even on an empty database, so the version query below always finds
    // the table.
    Run("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)");
    // An empty schema_version reads as version 0.
    const int version =
        static_cast<int>(Run("SELECT COALESCE(MAX(version), 0) FROM schema_version").Int(0, 0));
    // A newer schema is refused rather than used by code that does not know it.
    if (version > kAccountsSchemaVersion)
        throw std::runtime_error("its tables are of version " + std::to_string(version) +
                                 ", made by a later zjh-server; this one knows version " +
                                 std::to_string(kAccountsSchemaVersion));
    // The DELETE before the INSERT leaves exactly one version row.
    if (version < 1) {
        // The user_id CHECK keeps ids within the unsigned 32-bit range that readAccount casts to,
        // and coins may never go below zero.
        Run("CREATE TABLE accounts ("
            " user_id bigint PRIMARY KEY CHECK (user_id > 0 AND user_id <= 4294967295),"
            " name text NOT NULL, password_hash text NOT NULL, icon integer NOT NULL DEFAULT 0,"
            " coins bigint NOT NULL CHECK (coins >= 0), bonus bigint NOT NULL DEFAULT 0)");
        Run("CREATE TABLE stakes ("
            " table_no integer NOT NULL, user_id bigint NOT NULL REFERENCES accounts (user_id),"
            " amount bigint NOT NULL CHECK (amount > 0), PRIMARY KEY (table_no, user_id))");
        Run("CREATE TABLE servers (server_id text PRIMARY KEY, first_table integer NOT NULL,"
            " last_table integer NOT NULL, incarnation bigint NOT NULL, lease_until timestamptz NOT NULL,"
            " host text NOT NULL, pid bigint NOT NULL)");
        Run("CREATE TABLE seat_claims (user_id bigint PRIMARY KEY REFERENCES accounts (user_id),"
            " server_id text NOT NULL)");
        Run("DELETE FROM schema_version");
        Run("INSERT INTO schema_version (version) VALUES (1)");
    }
    tx.Commit();
}

std::uint32_t PostgresAccounts::Insert(std::uint32_t userId, std::uint32_t firstAuto, std::string_view name,
                                       std::string_view hash, int icon, std::int64_t coins) {
    // userId 0 asks for one past the largest id, but not below firstAuto. A largest id of 120 with
    // firstAuto 1000 gives 1000; a largest of 1500 gives 1501. With no rows, COALESCE gives 0 and
    // firstAuto wins.
    if (userId == 0) {
        const std::int64_t next =
            Run("SELECT GREATEST(COALESCE(MAX(user_id) + 1, 0), $1::bigint) FROM accounts", {str(firstAuto)})
                .Int(0, 0);
        if (next > 4294967295LL) throw std::invalid_argument("no free user id is left");
        userId = static_cast<std::uint32_t>(next);
    }
    // ON CONFLICT DO NOTHING turns a taken id into zero affected rows instead of an error, which
    // the next line reports.
    const Result r = Run("INSERT INTO accounts (user_id, name, password_hash, icon, coins, bonus)"
                         " VALUES ($1::bigint, $2, $3, $4::integer, $5::bigint, 0) ON CONFLICT DO NOTHING",
                         {str(userId), std::string(name), std::string(hash), str(icon), str(coins)});
    if (r.Affected() != 1) throw std::invalid_argument("user id " + std::to_string(userId) + " is taken");
    // changes_ counts writes that changed stored rows.
    ++changes_;
    return userId;
}

bool PostgresAccounts::SetHash(std::uint32_t userId, std::string_view hash) {
    // True only when an account with this id exists.
    const bool set = Run("UPDATE accounts SET password_hash = $2 WHERE user_id = $1::bigint",
                         {str(userId), std::string(hash)})
                         .Affected() == 1;
    changes_ += set;
    return set;
}

std::optional<Account> PostgresAccounts::Find(std::uint32_t userId) {
    const Result r = Run(selectAccount, {str(userId)});
    if (r.Rows() == 0) return std::nullopt;
    return readAccount(r, 0);
}

std::vector<Account> PostgresAccounts::List() {
    const Result r = Run("SELECT user_id, name, icon, coins, bonus FROM accounts ORDER BY user_id");
    std::vector<Account> all;
    for (int row = 0; row < r.Rows(); ++row)
        all.push_back(readAccount(r, row));
    return all;
}

std::optional<std::string> PostgresAccounts::StoredHash(std::uint32_t userId) {
    const Result r = Run("SELECT password_hash FROM accounts WHERE user_id = $1::bigint", {str(userId)});
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
}

std::optional<AccountLogin> PostgresAccounts::FindLogin(std::uint32_t userId) {
    const Result r = Run("SELECT user_id, name, icon, coins, bonus, password_hash FROM accounts"
                         " WHERE user_id = $1::bigint",
                         {str(userId)});
    if (r.Rows() == 0) return std::nullopt;
    return AccountLogin{readAccount(r, 0), r.Text(0, 5)};
}

// Rows come in no particular order; ids without an account are absent, and repeated ids yield one
// row, so the result may be shorter than userIds.
std::vector<Account> PostgresAccounts::FindMany(std::span<const std::uint32_t> userIds) {
    if (userIds.empty()) return {};
    // One round trip for all of them: the ids as an array literal, "{1,2,3}".
    std::string ids = "{";
    for (const std::uint32_t id : userIds)
        ids += (ids.size() > 1 ? "," : "") + str(id);
    ids += "}";
    const Result r = Run(
        "SELECT user_id, name, icon, coins, bonus FROM accounts WHERE user_id = ANY($1::bigint[])", {ids});
    std::vector<Account> found;
    for (int row = 0; row < r.Rows(); ++row)
        found.push_back(readAccount(r, row));
    return found;
}

// The CTE deducts coins only when the balance covers the amount, and the insert takes its row from
// that update, so with too few coins nothing is inserted and Affected is 0. A second stake on the
// same table adds to the first: with 100 coins, staking 30 twice leaves 40 coins and a stake of
// 60.
bool PostgresAccounts::Stake(std::uint32_t userId, int table, std::int64_t amount) {
    const bool staked =
        Run("WITH paid AS (UPDATE accounts SET coins = coins - $3::bigint"
            " WHERE user_id = $1::bigint AND coins >= $3::bigint RETURNING user_id)"
            " INSERT INTO stakes (table_no, user_id, amount) SELECT $2::integer, user_id, $3::bigint FROM "
            "paid"
            " ON CONFLICT (table_no, user_id) DO UPDATE SET amount = stakes.amount + excluded.amount",
            {str(userId), str(table), str(amount)})
            .Affected() == 1;
    changes_ += staked;
    return staked;
}

std::int64_t PostgresAccounts::StakesOf(int table) {
    return Run("SELECT COALESCE(SUM(amount), 0)::bigint FROM stakes WHERE table_no = $1::integer",
               {str(table)})
        .Int(0, 0);
}

// Stakes of 30 and 50 on the table give a pot of 80, credited to the winner's coins in the same
// statement. The paid CTE runs although the final SELECT ignores it, as data-modifying CTEs always
// execute. A table with no stakes returns 0 and updates no account.
std::int64_t PostgresAccounts::Settle(int table, std::uint32_t winner) {
    // Without a winner's row the stakes stay where they are rather than vanish.
    const std::int64_t pot =
        Run("WITH pot AS (DELETE FROM stakes WHERE table_no = $1::integer"
            " AND EXISTS (SELECT 1 FROM accounts WHERE user_id = $2::bigint) RETURNING amount),"
            " total AS (SELECT COALESCE(SUM(amount), 0)::bigint AS s FROM pot),"
            " paid AS (UPDATE accounts SET coins = coins + total.s FROM total"
            " WHERE user_id = $2::bigint AND total.s > 0 RETURNING 1)"
            " SELECT s FROM total",
            {str(table), str(winner)})
            .Int(0, 0);
    // Counted as a change only when coins actually moved.
    changes_ += pot > 0;
    return pot;
}

// Deletes every stake on tables first through last inclusive and returns them to their owners.
// Stakes are summed per player first because UPDATE ... FROM applies only one matching row per
// target. A player with 10 on table 2 and 15 on table 3 thus gets 25 back.
std::int64_t PostgresAccounts::RefundRange(int first, int last) {
    const std::int64_t total =
        Run("WITH gone AS (DELETE FROM stakes WHERE table_no BETWEEN $1::integer AND $2::integer"
            " RETURNING user_id, amount),"
            " owed AS (SELECT user_id, SUM(amount)::bigint AS amount FROM gone GROUP BY user_id),"
            " back AS (UPDATE accounts SET coins = accounts.coins + owed.amount FROM owed"
            " WHERE accounts.user_id = owed.user_id RETURNING 1)"
            " SELECT COALESCE(SUM(amount), 0)::bigint FROM owed",
            {str(first), str(last)})
            .Int(0, 0);
    changes_ += total > 0;
    return total;
}

std::int64_t PostgresAccounts::RefundStakes(int first, int last) {
    return RefundRange(first, last);
}

// Takes total from the giver's coins only if they cover it, then adds it to the receiver's bonus,
// not their coins. If either step touches no row, this returns nothing, and the caller's
// transaction or savepoint undoes any deduction already made.
std::optional<GiftTransfer> PostgresAccounts::GiftRows(std::uint32_t giver, std::uint32_t receiver,
                                                       std::int64_t total) {
    if (Run("UPDATE accounts SET coins = coins - $2::bigint WHERE user_id = $1::bigint AND coins >= "
            "$2::bigint",
            {str(giver), str(total)})
            .Affected() != 1)
        return std::nullopt;
    if (Run("UPDATE accounts SET bonus = bonus + $2::bigint WHERE user_id = $1::bigint",
            {str(receiver), str(total)})
            .Affected() != 1)
        return std::nullopt;
    // The accounts are read again after the updates, so the rows returned hold the new balances.
    auto g = Find(giver);
    auto r = Find(receiver);
    return GiftTransfer{*g, *r};
}

std::optional<GiftTransfer> PostgresAccounts::Gift(std::uint32_t giver, std::uint32_t receiver,
                                                   std::int64_t total) {
    Transaction tx([this](const char* sql) { TransactionStep(sql); });
    auto t = GiftRows(giver, receiver, total);
    // Returning before Commit lets the guard roll back a giver's deduction when the receiver does
    // not exist.
    if (!t) return std::nullopt;
    tx.Commit();
    // A gift changes two rows, the giver's and the receiver's.
    changes_ += 2;
    return t;
}

void PostgresAccounts::BeginBatch() {
    // The transaction stays open across calls until CommitBatch or AbandonBatch ends it.
    TransactionStep("BEGIN");
}

bool PostgresAccounts::BatchOpen() {
    // Checks both the flag and libpq's own view: PQTRANS_INTRANS means an idle, healthy
    // transaction, so one in error or a lost connection counts as closed.
    return inTransaction_ && conn_ && PQstatus(conn_) == CONNECTION_OK &&
           PQtransactionStatus(conn_) == PQTRANS_INTRANS;
}

std::optional<GiftTransfer> PostgresAccounts::GiftInBatch(std::uint32_t giver, std::uint32_t receiver,
                                                          std::int64_t total) {
    if (!BatchOpen()) throw DatabaseError("database: the batch's transaction has ended");
    // Each gift gets its own savepoint, so a failed or refused gift does not undo the earlier
    // gifts of the batch.
    Run("SAVEPOINT gift");
    std::optional<GiftTransfer> t;
    try {
        t = GiftRows(giver, receiver, total);
    } catch (const DatabaseError&) {
        // A failed statement fails the whole transaction until it goes back to the savepoint.
        try {
            Run("ROLLBACK TO SAVEPOINT gift");
        } catch (const DatabaseError&) {
            // The connection went, and the batch with it: BatchOpen says so.
        }
        throw;
    }
    // A refused gift rolls back its possible deduction; a successful one releases the savepoint
    // and stays in the batch.
    Run(t ? "RELEASE SAVEPOINT gift" : "ROLLBACK TO SAVEPOINT gift");
    changes_ += t ? 2 : 0;
    return t;
}

void PostgresAccounts::CommitBatch() {
    if (!BatchOpen()) {
        // Abandoning clears inTransaction_ and rolls back on the server if it is still reachable.
        AbandonBatch();
        throw DatabaseError("database: the batch's transaction has ended");
    }
    // Whatever the COMMIT meets, the transaction is over. While it runs the transaction counts as
    // open, so that a lost connection fails it instead of being opened again for it.
    std::string status;
    try {
        // Run rather than TransactionStep, so inTransaction_ stays true during the COMMIT.
        status = Run("COMMIT").Status();
    } catch (const DatabaseError&) {
        inTransaction_ = false;
        throw;
    }
    inTransaction_ = false;
    // A transaction that failed is ended by COMMIT too, as a rollback: only "COMMIT" says it was
    // written.
    if (status != "COMMIT") throw DatabaseError("database: the batch was rolled back");
}

// Does nothing outside a transaction; noexcept, so it can be called during cleanup.
void PostgresAccounts::AbandonBatch() noexcept {
    if (!inTransaction_) return;
    try {
        TransactionStep("ROLLBACK");
    } catch (const DatabaseError&) {
        // The connection is gone, and the transaction with it.
    }
}

// Coins plus stakes, with bonus left out: Stake, Settle and refunds leave this total unchanged,
// while a gift lowers it by the amount moved into bonus.
std::int64_t PostgresAccounts::TotalCoins() {
    return Run("SELECT ((SELECT COALESCE(SUM(coins), 0) FROM accounts) +"
               " (SELECT COALESCE(SUM(amount), 0) FROM stakes))::bigint")
        .Int(0, 0);
}

void PostgresAccounts::Clear() {
    // The tables that reference accounts are truncated in the same statement, as TRUNCATE refuses
    // a referenced table on its own.
    Run("TRUNCATE seat_claims, servers, stakes, accounts");
    ++changes_;
}

std::int64_t PostgresAccounts::Changes() const {
    return changes_;
}

bool PostgresAccounts::IntegrityOk() {
    try {
        // The constraints keep coins and stakes sound; what is left to see is that they can be read.
        return Run("SELECT (SELECT COUNT(*) FROM accounts WHERE coins < 0) +"
                   " (SELECT COUNT(*) FROM stakes LEFT JOIN accounts USING (user_id)"
                   " WHERE accounts.user_id IS NULL OR amount <= 0)")
                   .Int(0, 0) == 0;
    } catch (const DatabaseError&) {
        // Any database failure, including an unreachable host, reads as not intact.
        return false;
    }
}

// Under an exclusive lock on servers, finds the other servers whose table range overlaps this one:
// 10–19 overlaps 15–30 but not 20–30. A live lease refuses the start unless GoneFromThisHost says
// its process is gone. Otherwise those rows and their seat claims are removed. Stakes on the range
// are refunded in the same transaction, and their total is returned.
std::int64_t PostgresAccounts::StartServing(const ServerLease& lease) {
    Transaction tx([this](const char* sql) { TransactionStep(sql); });
    // One server at a time looks at the leases and takes tables.
    Run("LOCK TABLE servers IN EXCLUSIVE MODE");
    const Result others =
        Run("SELECT server_id, first_table, last_table, lease_until > now(),"
            " CEIL(EXTRACT(EPOCH FROM lease_until - now()))::bigint, host, pid FROM servers"
            " WHERE server_id <> $1 AND first_table <= $3::integer AND last_table >= $2::integer",
            {lease.ServerId, str(lease.FirstTable), str(lease.LastTable)});
    // Starts with this server's own id, so rows and claims left by a previous run under the same
    // id are cleared too.
    std::vector<std::string> gone{lease.ServerId};
    for (int row = 0; row < others.Rows(); ++row) {
        if (others.Bool(row, 3) && !GoneFromThisHost(others.Text(row, 5), others.Int(row, 6)))
            throw TablesTaken("tables " + others.Text(row, 1) + " to " + others.Text(row, 2) +
                              " are served by " + others.Text(row, 0) + ", whose lease runs " +
                              others.Text(row, 4) + " s more");
        gone.push_back(others.Text(row, 0));
    }
    for (const std::string& id : gone) {
        Run("DELETE FROM seat_claims WHERE server_id = $1", {id});
        Run("DELETE FROM servers WHERE server_id = $1", {id});
    }
    // A fresh random incarnation makes renewals by any earlier run under the same server id stop
    // matching.
    randombytes_buf(&incarnation_, sizeof incarnation_);
    // lease_until comes from the database's clock, so the servers' own clocks do not matter.
    Run("INSERT INTO servers (server_id, first_table, last_table, incarnation, lease_until, host, pid)"
        " VALUES ($1, $2::integer, $3::integer, $4::bigint, now() + $5::integer * interval '1 millisecond', "
        "$6,"
        " $7::bigint)",
        {lease.ServerId, str(lease.FirstTable), str(lease.LastTable), str(incarnation_), str(lease.LeaseMs),
         ThisHost(), str(ThisProcess())});
    const std::int64_t refunded = RefundRange(lease.FirstTable, lease.LastTable);
    tx.Commit();
    // Stored only after the commit succeeds; RenewLease, StopServing and the seat calls use it.
    lease_ = lease;
    return refunded;
}

bool PostgresAccounts::RenewLease() {
    // False when the row is gone or carries another incarnation, meaning another start has taken
    // over the tables.
    return Run("UPDATE servers SET lease_until = now() + $3::integer * interval '1 millisecond'"
               " WHERE server_id = $1 AND incarnation = $2::bigint",
               {lease_.ServerId, str(incarnation_), str(lease_.LeaseMs)})
               .Affected() == 1;
}

std::int64_t PostgresAccounts::StopServing() {
    // FOR UPDATE locks this server's row until the commit. When the row is gone, the early return
    // lets the guard roll back and nothing is refunded.
    Transaction tx([this](const char* sql) { TransactionStep(sql); });
    // Tables another server has taken meanwhile are that server's to settle.
    if (Run("SELECT 1 FROM servers WHERE server_id = $1 AND incarnation = $2::bigint FOR UPDATE",
            {lease_.ServerId, str(incarnation_)})
            .Rows() == 0)
        return 0;
    const std::int64_t refunded = RefundRange(lease_.FirstTable, lease_.LastTable);
    Run("DELETE FROM seat_claims WHERE server_id = $1", {lease_.ServerId});
    Run("DELETE FROM servers WHERE server_id = $1", {lease_.ServerId});
    tx.Commit();
    return refunded;
}

bool PostgresAccounts::ClaimSeat(std::uint32_t userId) {
    // A claim held by another server is taken over only when that server's lease has expired or
    // its row is gone; otherwise the conflict's WHERE fails, no row is affected, and false
    // results. A repeated claim by this same server succeeds.
    return Run("INSERT INTO seat_claims (user_id, server_id) VALUES ($1::bigint, $2)"
               " ON CONFLICT (user_id) DO UPDATE SET server_id = excluded.server_id"
               " WHERE seat_claims.server_id = excluded.server_id OR NOT EXISTS (SELECT 1 FROM servers"
               " WHERE servers.server_id = seat_claims.server_id AND servers.lease_until > now())",
               {str(userId), lease_.ServerId})
               .Affected() == 1;
}

void PostgresAccounts::ReleaseSeat(std::uint32_t userId) {
    // Removes only this server's own claim; a claim another server took meanwhile stays.
    Run("DELETE FROM seat_claims WHERE user_id = $1::bigint AND server_id = $2",
        {str(userId), lease_.ServerId});
}

} // namespace zjh::server
