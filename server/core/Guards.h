#pragma once
// What shields the services from strangers, shared by the game and room services so that every
// limit holds across both: the password check pool, the budgets of failed logins by source
// address and by account, and the budget of replies to senders without a session.
#include "server/core/Accounts.h"
#include "server/core/PasswordChecks.h"
#include "server/core/ReplyBudget.h"
#include "server/core/Settings.h"
#include "server/core/TokenBuckets.h"

namespace zjh::server {

class Guards final {
public:
    // At most this many password checks wait or run at once; more are dropped unanswered.
    static constexpr std::size_t kCheckQueue = 8;

    // With no hash workers every password check runs on the caller's thread (tests).
    Guards(const Settings& settings, const Accounts& accounts, int hashWorkers = 0);

    PasswordChecks Checks;
    TokenBuckets FailedBySource;
    TokenBuckets FailedByAccount;
    ReplyBudget Replies;
};

} // namespace zjh::server
