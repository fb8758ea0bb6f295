/*
 * Wraps the chosen storage back end. The constructor picks PostgreSQL or SQLite from the path and
 * then wraps the store in a batch that groups gifts. Most methods commit that batch first, so a
 * pending gift reaches the store before any other read or write. CheckLogin chains
 * RememberedLogin, StoredHash and ConfirmLogin, and a keyed digest held in memory lets a password
 * that matched once skip the slow libsodium hash. The serving_ flag makes seat and lease calls
 * succeed without touching the store until StartServing has run.
 */
#include "server/core/Accounts.h"

#include "server/core/PostgresAccounts.h"
#include "server/core/SqliteAccounts.h"
#include "util/Gbk.h"

#include <chrono>
#include <limits>
#include <sodium.h>
#include <stdexcept>

namespace zjh::server {
namespace {

// Passed to Insert as the first id to try when the caller gives id 0.
constexpr std::uint32_t firstAutoId = 10001;
// Counted on the GBK form of the name, so ten two-byte Chinese characters fill it exactly.
constexpr std::size_t maxNameBytes = 20;
constexpr std::size_t maxPasswordBytes = 16;

} // namespace

bool Accounts::IsPostgres(std::string_view path) {
    return path.starts_with("postgresql://") || path.starts_with("postgres://");
}

Accounts::Accounts(const std::string& path, HashCost cost, Waits waits, Missing missing) : cost_(cost) {
    // Must succeed before randombytes_buf and the pwhash calls below; a result of 1 only means an
    // earlier call already initialised the library.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    // A fresh key in every process, so remembered logins never outlive a restart.
    randombytes_buf(digestKey_.data(), digestKey_.size());
    const bool refuseMissing = missing == Missing::Refuse;
    if (IsPostgres(path)) {
        auto pg = std::make_unique<PostgresAccounts>(path, waits.BusyMs, refuseMissing);
        description_ = pg->Description();
        store_ = std::move(pg);
    } else {
        store_ = std::make_unique<SqliteAccounts>(path, waits.BusyMs, waits.BackoffMs, refuseMissing);
        // The SQLite description is the path itself, or ":memory:" for the empty path.
        description_ = path.empty() ? ":memory:" : path;
    }
    // Built after store_ because it keeps a reference to *store_.
    batch_ = std::make_unique<AccountsBatch>(*store_, std::chrono::milliseconds(waits.BatchMs));
}

Accounts::~Accounts() = default;

std::string Accounts::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    // A non-zero result is the failure case; on success out holds a NUL-terminated string, which
    // the return copies.
    if (crypto_pwhash_str(out, password.data(), password.size(), HashOps(), HashMemory()) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

Accounts::Digest Accounts::LoginDigest(std::string_view hash, std::string_view password) const {
    Digest out{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, digestKey_.data(), digestKey_.size(), out.size());
    const std::uint64_t hashSize = hash.size();
    // The hash length goes in first so the boundary is fixed: hash "ab" with password "c" and hash
    // "a" with password "bc" give different digests.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&hashSize), sizeof hashSize);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(hash.data()), hash.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                              password.size());
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

std::uint32_t Accounts::Add(std::uint32_t userId, std::string_view name, std::string_view password, int icon,
                            std::int64_t coins) {
    // Pending gifts are committed before this write, and every check below runs before the slow
    // Hash call.
    batch_->Commit();
    const std::string gbkName = Utf8ToGbk(name);
    // Emptiness is tested on the UTF-8 input, while the length limit applies to the GBK bytes.
    if (name.empty() || gbkName.size() > maxNameBytes)
        throw std::invalid_argument("a name has 1 to 20 bytes in GBK");
    if (password.empty() || password.size() > maxPasswordBytes)
        throw std::invalid_argument("a password has 1 to 16 bytes");
    // Accepts 0 to 2147483647, the int32 range.
    if (coins < 0 || coins > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("coins must be between 0 and 2147483647");
    if (icon < 0 || icon > 255) throw std::invalid_argument("the head icon is 0 to 255");
    return store_->Insert(userId, firstAutoId, name, Hash(password), icon, coins);
}

bool Accounts::SetPassword(std::uint32_t userId, std::string_view password) {
    batch_->Commit();
    if (password.empty() || password.size() > maxPasswordBytes)
        throw std::invalid_argument("a password has 1 to 16 bytes");
    return store_->SetHash(userId, Hash(password));
}

std::optional<Account> Accounts::Find(std::uint32_t userId) {
    batch_->Commit();
    return store_->Find(userId);
}

std::vector<Account> Accounts::List() {
    batch_->Commit();
    return store_->List();
}

std::vector<Account> Accounts::FindMany(std::span<const std::uint32_t> userIds) {
    batch_->Commit();
    return store_->FindMany(userIds);
}

std::optional<Account> Accounts::RememberedLogin(std::uint32_t userId, std::string_view password) {
    // Nothing remembered for the id: no need to read the database to say no.
    const auto known = verified_.find(userId);
    // Returns before committing the batch, so an id with nothing remembered costs no database
    // access.
    if (known == verified_.end()) return std::nullopt;
    batch_->Commit();
    auto found = store_->FindLogin(userId);
    if (!found) return std::nullopt;
    // The digest covers the stored hash, so a changed password invalidates what was remembered.
    const Digest digest = LoginDigest(found->Hash, password);
    // sodium_memcmp compares in constant time, so the compare time does not depend on how many
    // leading bytes match.
    if (sodium_memcmp(known->second.data(), digest.data(), digest.size()) != 0) return std::nullopt;
    return std::move(found->Row);
}

std::optional<std::string> Accounts::StoredHash(std::uint32_t userId) {
    batch_->Commit();
    return store_->StoredHash(userId);
}

std::optional<Account> Accounts::ConfirmLogin(std::uint32_t userId, std::string_view hash,
                                              std::string_view password) {
    batch_->Commit();
    auto found = store_->FindLogin(userId);
    // A hash that differs from the one verified means the password changed after StoredHash; the
    // login is refused and nothing is remembered.
    if (!found || found->Hash != hash) return std::nullopt;
    // Overwrites any earlier digest for the id.
    verified_[userId] = LoginDigest(hash, password);
    return std::move(found->Row);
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
    // Counts every attempt that reaches the slow verify, failed ones included.
    ++slowChecks_;
    if (crypto_pwhash_str_verify(hash->c_str(), password.data(), password.size()) != 0) return std::nullopt;
    return ConfirmLogin(userId, *hash, password);
}

bool Accounts::Stake(std::uint32_t userId, int table, std::int64_t amount) {
    batch_->Commit();
    // The commit happens even for a rejected amount; zero or negative returns false without
    // touching the store.
    if (amount <= 0) return false;
    return store_->Stake(userId, table, amount);
}

std::int64_t Accounts::StakesOf(int table) {
    batch_->Commit();
    return store_->StakesOf(table);
}

std::int64_t Accounts::Settle(int table, std::uint32_t winner) {
    batch_->Commit();
    return store_->Settle(table, winner);
}

std::int64_t Accounts::RefundStakes(int table) {
    batch_->Commit();
    // The table is passed as both ends of the range, while the overload below passes the whole int
    // range.
    return store_->RefundStakes(table, table);
}

std::int64_t Accounts::RefundStakes() {
    batch_->Commit();
    return store_->RefundStakes(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

namespace {

// A gift's total, or nothing when it is not positive or overflows.
std::optional<std::int64_t> giftTotal(std::int64_t price, std::int64_t count) {
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    // Both factors are at most 2147483647, so their product fits in int64 before the compare.
    // Example: price 100000 and count 30000 give 3000000000, which is above the limit, so the
    // result is nothing.
    if (price <= 0 || count <= 0 || price > limit || count > limit || price * count > limit)
        return std::nullopt;
    return price * count;
}

} // namespace

std::optional<GiftTransfer> Accounts::Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t price,
                                           std::int64_t count) {
    batch_->Commit();
    const auto total = giftTotal(price, count);
    if (!total) return std::nullopt;
    return store_->Gift(giver, receiver, *total);
}

void Accounts::Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t price, std::int64_t count,
                    GiftDone done) {
    // This overload does not commit first, and an invalid total reports a default GiftOutcome at
    // once rather than queuing.
    const auto total = giftTotal(price, count);
    if (!total) {
        done(GiftOutcome{});
        return;
    }
    batch_->Gift(giver, receiver, *total, std::move(done));
}

std::int64_t Accounts::TotalCoins() {
    batch_->Commit();
    return store_->TotalCoins();
}

void Accounts::Clear() {
    batch_->Commit();
    store_->Clear();
    // Serving is dropped along with the data, so a server must call StartServing again after
    // Clear.
    serving_ = false;
    verified_.clear();
}

std::int64_t Accounts::Changes() const {
    // Reads the store without committing the batch first.
    return store_->Changes();
}

bool Accounts::IntegrityOk() {
    batch_->Commit();
    return store_->IntegrityOk();
}

std::int64_t Accounts::StartServing(const ServerLease& lease) {
    batch_->Commit();
    if (lease.ServerId.empty() || lease.FirstTable > lease.LastTable || lease.LeaseMs <= 0)
        throw std::invalid_argument("a server needs an id, tables first to last and a lease");
    const std::int64_t refunded = store_->StartServing(lease);
    // Set only once the store's StartServing has returned; if that throws, the flag stays false.
    serving_ = true;
    return refunded;
}

bool Accounts::RenewLease() {
    batch_->Commit();
    // Before serving there is no lease, so renewing reports success.
    return !serving_ || store_->RenewLease();
}

std::int64_t Accounts::StopServing() {
    batch_->Commit();
    // Nothing to refund when not serving; the store is not called.
    if (!serving_) return 0;
    const std::int64_t refunded = store_->StopServing();
    serving_ = false;
    return refunded;
}

bool Accounts::ClaimSeat(std::uint32_t userId) {
    batch_->Commit();
    return !serving_ || store_->ClaimSeat(userId);
}

void Accounts::ReleaseSeat(std::uint32_t userId) {
    batch_->Commit();
    if (serving_) store_->ReleaseSeat(userId);
}

} // namespace zjh::server
