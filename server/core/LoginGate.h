#pragma once
// The way from a login request to a checked account, for one service. A password the account
// remembers (it was accepted since the server started) is accepted at once, without waiting in
// the queue; any other goes to the shared check pool, and its outcome comes back from Finish on a
// later pass of the loop. Failed logins are budgeted by account at a source address, and a
// request over that budget is dropped before any hashing; an address that failed often keeps
// being checked, but late (behind everyone else, on an idle processor), so that the others who
// share it (a household, a cafe) can still log in. A login that succeeds gives its tokens back and
// makes its address trusted for a while: its checks go before any stranger's.
#include "server/core/Accounts.h"
#include "server/core/Guards.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zjh::server {

class LoginGate final {
public:
    LoginGate(Accounts& accounts, Guards& guards) : accounts_(accounts), guards_(guards) {}

    struct Attempt {
        std::uint32_t Address = 0;
        std::uint16_t Port = 0;
        std::uint32_t UserId = 0;
        std::vector<std::uint8_t> Request; // the login datagram, for the service to read again
    };
    struct Outcome {
        Attempt From;
        std::optional<Account> Checked; // nothing: wrong account or password
    };

    // The outcome at once for a remembered password; otherwise nothing, the check being queued or
    // the request dropped (over the budget, the pool full, the same request already being checked).
    std::optional<Outcome> Begin(Attempt attempt, std::string_view password, std::int64_t nowMs);
    // The outcomes of the checks that finished, in the order they were begun; a check the pool
    // pushed out for a more urgent one has none (its client asks again).
    std::vector<Outcome> Finish(std::int64_t nowMs);
    std::size_t Pending() const { return pending_.size(); }

private:
    struct Check {
        Attempt From;
        std::uint64_t Ticket = 0;
        std::string Hash;
        std::string Password;
        bool TookSource = false; // a token of the source's budget, given back unless it failed
    };
    void GiveBack(const Check& check, std::int64_t nowMs);

    Accounts& accounts_;
    Guards& guards_;
    std::vector<Check> pending_;
};

} // namespace zjh::server
