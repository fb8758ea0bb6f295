#pragma once
// The accounts in one SQLite file (or in memory), written in the write-ahead log with a full sync
// so that each commit is durable before the server answers. Several servers on one machine may
// share the file; a write waits for another program's lock for a while, then fails.
#include "server/core/AccountsBackEnd.h"

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zjh::server {

class SqliteAccounts final : public AccountsBackEnd {
public:
    // `refuseMissing`: a file that does not exist is an error instead of a new database.
    SqliteAccounts(const std::string& path, int busyMs, int backoffMs, bool refuseMissing);
    ~SqliteAccounts() override;
    SqliteAccounts(const SqliteAccounts&) = delete;
    SqliteAccounts& operator=(const SqliteAccounts&) = delete;

    std::uint32_t Insert(std::uint32_t userId, std::uint32_t firstAuto, std::string_view name,
                         std::string_view hash, int icon, std::int64_t coins) override;
    bool SetHash(std::uint32_t userId, std::string_view hash) override;
    std::optional<Account> Find(std::uint32_t userId) override;
    std::vector<Account> List() override;
    std::optional<std::string> StoredHash(std::uint32_t userId) override;
    std::optional<AccountLogin> FindLogin(std::uint32_t userId) override;
    std::vector<Account> FindMany(std::span<const std::uint32_t> userIds) override;
    bool Stake(std::uint32_t userId, int table, std::int64_t amount) override;
    std::int64_t Settle(int table, std::uint32_t winner) override;
    std::int64_t RefundStakes(int first, int last) override;
    std::int64_t StakesOf(int table) override;
    std::optional<GiftTransfer> Gift(std::uint32_t giver, std::uint32_t receiver,
                                     std::int64_t total) override;
    void BeginBatch() override;
    std::optional<GiftTransfer> GiftInBatch(std::uint32_t giver, std::uint32_t receiver,
                                            std::int64_t total) override;
    bool BatchOpen() override;
    void CommitBatch() override;
    void AbandonBatch() noexcept override;
    std::int64_t TotalCoins() override;
    void Clear() override;
    std::int64_t Changes() const override;
    bool IntegrityOk() override;
    std::int64_t StartServing(const ServerLease& lease) override;
    bool RenewLease() override;
    std::int64_t StopServing() override;
    bool ClaimSeat(std::uint32_t userId) override;
    void ReleaseSeat(std::uint32_t userId) override;

private:
    sqlite3_stmt* Prepare(const char* sql);
    void Exec(const char* sql);
    int SchemaVersion();
    void Upgrade();
    // Inside a transaction: the stakes of tables first to last back to their owners.
    std::int64_t RefundRange(int first, int last);
    // Inside a transaction: the gift's two rows, or nothing (and possibly half of it) when the
    // giver cannot pay or an account is missing, for the caller to roll back.
    std::optional<GiftTransfer> GiftRows(std::uint32_t giver, std::uint32_t receiver, std::int64_t total);

    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
    int backoffMs_ = 0;
    // Until then (steady clock, ms) writes fail at once: another program held the lock too long.
    std::int64_t busyUntilMs_ = 0;
    ServerLease lease_;
    std::int64_t incarnation_ = 0;
};

} // namespace zjh::server
