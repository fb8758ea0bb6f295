#pragma once
// What shields the services from strangers, shared by the game and room services so that every
// limit holds across both: the password check pool, the budgets of failed logins by source
// address and by account at an address, and the budget of replies to senders without a session.
#include "server/core/Accounts.h"
#include "server/core/PasswordChecks.h"
#include "server/core/ReplyBudget.h"
#include "server/core/Settings.h"
#include "server/core/TokenBuckets.h"

namespace zjh::server {

class Guards final {
public:
    // At most this many password checks wait at once; the queue serves addresses in turn.
    static constexpr std::size_t kCheckQueue = 32;

    // With no hash workers every password check runs on the caller's thread (tests). Otherwise
    // half of them (at least one) check punctual logins, the others late ones.
    Guards(const Settings& settings, const Accounts& accounts, int hashWorkers = 0);

    PasswordChecks Checks;
    // Failures from an address: past half of its budget its checks are late (they wait behind
    // everyone else's and run only on an idle processor).
    TokenBuckets FailedBySource;
    // Failures of one account from one address: over the budget a login is dropped unchecked. Kept
    // per address, so that someone failing elsewhere cannot lock the owner out.
    TokenBuckets FailedByAccountAt;
    ReplyBudget Replies;

    // The standing of a login's source address when its check is queued: trusted for ten minutes
    // after a login from it succeeded, clean when it had no check for five minutes, late past half
    // of its failure budget, failing otherwise. A queued check counts as a failure until it
    // succeeds, so a crowd of new addresses is clean for one check each only.
    PasswordChecks::Standing StandingOf(std::uint32_t address, std::int64_t nowMs);
    // A login from the address succeeded.
    void Accepted(std::uint32_t address, std::int64_t nowMs);

private:
    // Both are empty while the address earned nothing; the bound on the keys held makes an
    // address that finds no room count as untrusted and failing.
    TokenBuckets recentlyAccepted_;
    TokenBuckets recentlyChecked_;

public:
    static std::uint64_t AccountAt(std::uint32_t userId, std::uint32_t address) {
        return (std::uint64_t{userId} << 32) | address;
    }
};

} // namespace zjh::server
