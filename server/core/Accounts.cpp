#include "server/core/Accounts.h"

#include "util/Gbk.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sodium.h>
#include <sqlite3.h>
#include <stdexcept>

namespace zjh::server {
namespace {

constexpr std::uint32_t firstAutoId = 10001;
constexpr std::size_t maxNameBytes = 20;
constexpr std::size_t maxPasswordBytes = 16;

// Binds, steps and resets one cached statement; the reset on scope exit leaves it ready for the
// next call even when a step throws.
class Step final {
public:
    explicit Step(sqlite3_stmt* s) : s_(s) {}
    ~Step() {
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
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is available.
    bool Row() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DatabaseError(std::string("database: ") + sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    void Run() {
        while (Row()) {
        }
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }

private:
    sqlite3_stmt* s_;
};

Account readAccount(const Step& st) {
    Account a;
    a.UserId = static_cast<std::uint32_t>(st.Int(0));
    a.Name = st.Text(1);
    a.Icon = static_cast<int>(st.Int(2));
    a.Coins = st.Int(3);
    a.Bonus = st.Int(4);
    return a;
}

constexpr const char* selectAccount =
    "SELECT user_id, name, icon, coins, bonus FROM accounts WHERE user_id = ?1";

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An immediate transaction that rolls back unless committed. Beginning it waits for another
// program's write lock as long as the database's busy time-out allows; when that runs out, writes
// fail at once until `busyUntilMs` has passed.
class Transaction final {
public:
    Transaction(sqlite3* db, std::int64_t& busyUntilMs, int backoffMs) : db_(db) {
        if (steadyMs() < busyUntilMs)
            throw DatabaseError("database: locked by another program; not trying again yet");
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        if ((rc & 0xff) == SQLITE_BUSY) busyUntilMs = steadyMs() + backoffMs;
        done_ = true;
        throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
    }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// Refuses an existing file that SQLite would take for a new, empty database (0 bytes) or that is
// not a database at all, before SQLite opens it.
void checkExistingFile(const std::string& name, Accounts::Missing missing) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(name, ec);
    if (!fs::exists(status)) {
        if (missing == Accounts::Missing::Refuse) throw std::runtime_error("no database " + name);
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
    constexpr std::string_view header("SQLite format 3\0", 16);
    std::string start(header.size(), '\0');
    std::ifstream in(name, std::ios::binary);
    if (!in.read(start.data(), static_cast<std::streamsize>(start.size())) || start != header)
        throw std::runtime_error(name + " is not an accounts database (not an SQLite file)");
}

} // namespace

Accounts::Accounts(const std::string& path, HashCost cost, Waits waits, Missing missing)
    : cost_(cost), waits_(waits) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    randombytes_buf(digestKey_.data(), digestKey_.size());
    const std::string name = path.empty() ? ":memory:" : path;
    if (name != ":memory:") checkExistingFile(name, missing);
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + name + ": " + msg);
    }
    try {
        sqlite3_busy_timeout(db_, waits_.BusyMs);
        // The write-ahead log with a full sync makes each commit durable before the server answers.
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = FULL");
        Exec("PRAGMA foreign_keys = ON");
        Exec("CREATE TABLE IF NOT EXISTS accounts ("
             " user_id INTEGER PRIMARY KEY CHECK (user_id > 0 AND user_id <= 4294967295),"
             " name TEXT NOT NULL, password_hash TEXT NOT NULL, icon INTEGER NOT NULL DEFAULT 0,"
             " coins INTEGER NOT NULL CHECK (coins >= 0), bonus INTEGER NOT NULL DEFAULT 0)");
        Exec("CREATE TABLE IF NOT EXISTS stakes ("
             " table_no INTEGER NOT NULL, user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
             " amount INTEGER NOT NULL CHECK (amount > 0), PRIMARY KEY (table_no, user_id))");
        if (sqlite3_db_readonly(db_, "main") == 1) throw std::runtime_error("the server cannot write to it");
    } catch (const std::exception& e) {
        for (auto& [sql, st] : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
        throw std::runtime_error("cannot use database " + name + ": " + e.what());
    }
}

Accounts::~Accounts() {
    for (auto& [sql, st] : statements_)
        sqlite3_finalize(st);
    sqlite3_close(db_);
}

void Accounts::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError("database: " + msg);
    }
}

sqlite3_stmt* Accounts::Prepare(const char* sql) {
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, st);
    return st;
}

std::string Accounts::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), HashOps(), HashMemory()) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

Accounts::Digest Accounts::LoginDigest(std::string_view hash, std::string_view password) const {
    Digest out{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, digestKey_.data(), digestKey_.size(), out.size());
    const std::uint64_t hashSize = hash.size();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&hashSize), sizeof hashSize);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(hash.data()), hash.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                              password.size());
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

std::uint32_t Accounts::Add(std::uint32_t userId, std::string_view name, std::string_view password, int icon,
                            std::int64_t coins) {
    const std::string gbkName = Utf8ToGbk(name);
    if (name.empty() || gbkName.size() > maxNameBytes)
        throw std::invalid_argument("a name has 1 to 20 bytes in GBK");
    if (password.empty() || password.size() > maxPasswordBytes)
        throw std::invalid_argument("a password has 1 to 16 bytes");
    if (coins < 0 || coins > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("coins must be between 0 and 2147483647");
    if (icon < 0 || icon > 255) throw std::invalid_argument("the head icon is 0 to 255");
    const std::string hash = Hash(password);
    Transaction tx(db_, busyUntilMs_, waits_.BackoffMs);
    if (userId == 0) {
        Step st(Prepare("SELECT MAX(user_id) FROM accounts"));
        st.Row();
        const std::int64_t top = st.Int(0);
        if (top >= 4294967295LL) throw std::invalid_argument("no free user id is left");
        userId = static_cast<std::uint32_t>(std::max<std::int64_t>(top + 1, firstAutoId));
    }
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

bool Accounts::SetPassword(std::uint32_t userId, std::string_view password) {
    if (password.empty() || password.size() > maxPasswordBytes)
        throw std::invalid_argument("a password has 1 to 16 bytes");
    const std::string hash = Hash(password);
    Step(Prepare("UPDATE accounts SET password_hash = ?2 WHERE user_id = ?1"))
        .Bind(1, userId)
        .Bind(2, hash)
        .Run();
    return sqlite3_changes(db_) == 1;
}

std::optional<Account> Accounts::Find(std::uint32_t userId) {
    Step st(Prepare(selectAccount));
    st.Bind(1, userId);
    if (!st.Row()) return std::nullopt;
    return readAccount(st);
}

std::vector<Account> Accounts::List() {
    std::vector<Account> all;
    Step st(Prepare("SELECT user_id, name, icon, coins, bonus FROM accounts ORDER BY user_id"));
    while (st.Row())
        all.push_back(readAccount(st));
    return all;
}

std::optional<Account> Accounts::RememberedLogin(std::uint32_t userId, std::string_view password) {
    const auto hash = StoredHash(userId);
    if (!hash) return std::nullopt;
    // The digest covers the stored hash, so a changed password invalidates what was remembered.
    const Digest digest = LoginDigest(*hash, password);
    const auto known = verified_.find(userId);
    if (known == verified_.end() || sodium_memcmp(known->second.data(), digest.data(), digest.size()) != 0)
        return std::nullopt;
    return Find(userId);
}

std::optional<std::string> Accounts::StoredHash(std::uint32_t userId) {
    Step st(Prepare("SELECT password_hash FROM accounts WHERE user_id = ?1"));
    st.Bind(1, userId);
    if (!st.Row()) return std::nullopt;
    return st.Text(0);
}

std::optional<Account> Accounts::ConfirmLogin(std::uint32_t userId, std::string_view hash,
                                              std::string_view password) {
    if (StoredHash(userId) != hash) return std::nullopt;
    verified_[userId] = LoginDigest(hash, password);
    return Find(userId);
}

unsigned long long Accounts::HashOps() const {
    return cost_ == HashCost::Minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

std::size_t Accounts::HashMemory() const {
    return cost_ == HashCost::Minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

std::optional<Account> Accounts::CheckLogin(std::uint32_t userId, std::string_view password) {
    if (auto known = RememberedLogin(userId, password)) return known;
    const auto hash = StoredHash(userId);
    if (!hash) return std::nullopt;
    ++slowChecks_;
    if (crypto_pwhash_str_verify(hash->c_str(), password.data(), password.size()) != 0) return std::nullopt;
    return ConfirmLogin(userId, *hash, password);
}

bool Accounts::Stake(std::uint32_t userId, int table, std::int64_t amount) {
    if (amount <= 0) return false;
    Transaction tx(db_, busyUntilMs_, waits_.BackoffMs);
    Step(Prepare("UPDATE accounts SET coins = coins - ?2 WHERE user_id = ?1 AND coins >= ?2"))
        .Bind(1, userId)
        .Bind(2, amount)
        .Run();
    if (sqlite3_changes(db_) != 1) return false;
    Step(Prepare("INSERT INTO stakes (table_no, user_id, amount) VALUES (?1, ?2, ?3)"
                 " ON CONFLICT (table_no, user_id) DO UPDATE SET amount = amount + excluded.amount"))
        .Bind(1, table)
        .Bind(2, userId)
        .Bind(3, amount)
        .Run();
    tx.Commit();
    return true;
}

std::int64_t Accounts::StakesOf(int table) {
    Step st(Prepare("SELECT COALESCE(SUM(amount), 0) FROM stakes WHERE table_no = ?1"));
    st.Bind(1, table);
    st.Row();
    return st.Int(0);
}

std::int64_t Accounts::Settle(int table, std::uint32_t winner) {
    Transaction tx(db_, busyUntilMs_, waits_.BackoffMs);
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

std::int64_t Accounts::RefundStakes(int table) {
    Transaction tx(db_, busyUntilMs_, waits_.BackoffMs);
    const std::int64_t total = StakesOf(table);
    if (total == 0) return 0;
    Step(Prepare("UPDATE accounts SET coins = coins +"
                 " (SELECT amount FROM stakes WHERE stakes.user_id = accounts.user_id AND table_no = ?1)"
                 " WHERE user_id IN (SELECT user_id FROM stakes WHERE table_no = ?1)"))
        .Bind(1, table)
        .Run();
    Step(Prepare("DELETE FROM stakes WHERE table_no = ?1")).Bind(1, table).Run();
    tx.Commit();
    return total;
}

std::int64_t Accounts::RefundStakes() {
    Transaction tx(db_, busyUntilMs_, waits_.BackoffMs);
    std::int64_t total = 0;
    {
        Step st(Prepare("SELECT COALESCE(SUM(amount), 0) FROM stakes"));
        st.Row();
        total = st.Int(0);
    }
    if (total == 0) return 0;
    Step(Prepare("UPDATE accounts SET coins = coins +"
                 " (SELECT SUM(amount) FROM stakes WHERE stakes.user_id = accounts.user_id)"
                 " WHERE user_id IN (SELECT user_id FROM stakes)"))
        .Run();
    Step(Prepare("DELETE FROM stakes")).Run();
    tx.Commit();
    return total;
}

std::optional<GiftTransfer> Accounts::Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t price,
                                           std::int64_t count) {
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    if (price <= 0 || count <= 0 || price > limit || count > limit || price * count > limit)
        return std::nullopt;
    const std::int64_t total = price * count;
    Transaction tx(db_, busyUntilMs_, waits_.BackoffMs);
    Step(Prepare("UPDATE accounts SET coins = coins - ?2 WHERE user_id = ?1 AND coins >= ?2"))
        .Bind(1, giver)
        .Bind(2, total)
        .Run();
    if (sqlite3_changes(db_) != 1) return std::nullopt;
    Step(Prepare("UPDATE accounts SET bonus = bonus + ?2 WHERE user_id = ?1"))
        .Bind(1, receiver)
        .Bind(2, total)
        .Run();
    if (sqlite3_changes(db_) != 1) return std::nullopt;
    auto g = Find(giver);
    auto r = Find(receiver);
    tx.Commit();
    return GiftTransfer{*g, *r};
}

std::int64_t Accounts::TotalCoins() {
    Step st(Prepare("SELECT (SELECT COALESCE(SUM(coins), 0) FROM accounts) +"
                    " (SELECT COALESCE(SUM(amount), 0) FROM stakes)"));
    st.Row();
    return st.Int(0);
}

void Accounts::Clear() {
    Exec("DELETE FROM stakes; DELETE FROM accounts");
    verified_.clear();
}

std::int64_t Accounts::Changes() const {
    return sqlite3_total_changes64(db_);
}

bool Accounts::IntegrityOk() {
    try {
        Step st(Prepare("PRAGMA integrity_check"));
        return st.Row() && st.Text(0) == "ok";
    } catch (const DatabaseError&) {
        return false; // a page too damaged to check
    }
}

} // namespace zjh::server
