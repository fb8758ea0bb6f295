#pragma once
// The accounts in a PostgreSQL database, reached through libpq by a "postgresql://" address, which
// several servers may share. The coin movements of a round (stake, settlement, refund) are single
// statements, so each is one round trip and one transaction; gifts may share one (a batch). Every statement
// is prepared once with parameters; no value is ever written into SQL text. A lost connection fails the
// operation that met it and is opened again by the next one.
#include "server/core/AccountsBackEnd.h"

#include <initializer_list>
#include <map>
#include <string>

struct pg_conn;
struct pg_result;

namespace zjh::server {

class PostgresAccounts final : public AccountsBackEnd {
public:
    // `waitMs`: how long a statement may wait for a lock or run before it fails. `refuseMissing`:
    // a database without the accounts' tables is an error instead of getting them.
    PostgresAccounts(const std::string& uri, int waitMs, bool refuseMissing);
    ~PostgresAccounts() override;
    PostgresAccounts(const PostgresAccounts&) = delete;
    PostgresAccounts& operator=(const PostgresAccounts&) = delete;

    // The address without its password, for logs and messages.
    const std::string& Description() const { return description_; }
    static std::string Describe(const std::string& uri);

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

    // A statement's result, freed when it goes.
    class Result;

private:
    void Connect();
    // Runs a statement with its parameters (text; nullptr for NULL); throws DatabaseError unless it
    // succeeded.
    Result Run(const char* sql, std::initializer_list<std::string> params = {});
    // BEGIN, COMMIT or ROLLBACK, keeping track of whether a transaction is open.
    void TransactionStep(const char* sql);
    void Upgrade(bool refuseMissing);
    std::int64_t RefundRange(int first, int last);
    // Inside a transaction: the gift's two rows, or nothing (and possibly half of it) when the
    // giver cannot pay or an account is missing, for the caller to roll back.
    std::optional<GiftTransfer> GiftRows(std::uint32_t giver, std::uint32_t receiver, std::int64_t total);

    std::string uri_;
    std::string description_;
    int waitMs_ = 0;
    pg_conn* conn_ = nullptr;
    std::map<const char*, std::string> prepared_;
    std::int64_t changes_ = 0;
    // Steady-clock time before which no new connection is tried.
    std::int64_t retryAtMs_ = 0;
    bool inTransaction_ = false;
    ServerLease lease_;
    std::int64_t incarnation_ = 0;
};

} // namespace zjh::server
