/*
 * Begin either accepts a remembered password at once, or charges the account-at-address and source
 * budgets and queues a hash check with the pool. In the second case it keeps the attempt, the
 * stored hash and the password in pending_. Finish polls each pending ticket, confirms matches
 * through the accounts and returns outcomes in the order they were begun. Tokens spent on a check
 * come back when the pool dropped it or the login succeeded, so only real failures stay charged.
 */
#include "server/core/LoginGate.h"

#include "platform/net/IsNetFunc.h"
#include "server/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace zjh::server {

std::optional<LoginGate::Outcome> LoginGate::Begin(Attempt attempt, std::string_view password,
                                                   std::int64_t nowMs) {
    if (auto known = accounts_.RememberedLogin(attempt.UserId, password)) {
        guards_.Accepted(attempt.Address, nowMs);
        return Outcome{std::move(attempt), std::move(known)};
    }
    // A client that resends while its check waits would otherwise spend budget and a pool slot on
    // each copy; the same address, port and user is dropped.
    const bool repeated = std::any_of(pending_.begin(), pending_.end(), [&](const Check& p) {
        return p.From.Address == attempt.Address && p.From.Port == attempt.Port &&
               p.From.UserId == attempt.UserId;
    });
    if (repeated) return std::nullopt;
    const auto source = IsNetFunc::AddressToStr(attempt.Address);
    const std::uint64_t accountAt = Guards::AccountAt(attempt.UserId, attempt.Address);
    if (!guards_.FailedByAccountAt.Take(accountAt, nowMs)) {
        LogStranger("login dropped: too many failed logins for user " + std::to_string(attempt.UserId) +
                    " from " + source);
        return std::nullopt;
    }
    // Taken before the source's budget is spent on this check, which would make it look failing.
    const auto standing = guards_.StandingOf(attempt.Address, nowMs);
    const bool tookSource = guards_.FailedBySource.Take(attempt.Address, nowMs);
    // A missing account is still queued, with an empty hash, and Finish never accepts it.
    std::string hash = accounts_.StoredHash(attempt.UserId).value_or(std::string());
    const auto ticket = guards_.Checks.Submit(attempt.Address, standing, hash, std::string(password));
    if (!ticket) {
        // A full pool refuses before any check, so both budgets are restored; the source token
        // only if one was taken.
        if (tookSource) guards_.FailedBySource.Give(attempt.Address, nowMs);
        guards_.FailedByAccountAt.Give(accountAt, nowMs);
        LogStranger("login dropped: too many password checks waiting (user " +
                    std::to_string(attempt.UserId) + " from " + source + ")");
        return std::nullopt;
    }
    pending_.push_back({std::move(attempt), *ticket, std::move(hash), std::string(password), tookSource});
    return std::nullopt;
}

void LoginGate::GiveBack(const Check& check, std::int64_t nowMs) {
    if (check.TookSource) guards_.FailedBySource.Give(check.From.Address, nowMs);
    guards_.FailedByAccountAt.Give(Guards::AccountAt(check.From.UserId, check.From.Address), nowMs);
}

std::vector<LoginGate::Outcome> LoginGate::Finish(std::int64_t nowMs) {
    std::vector<Outcome> finished;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // No verdict yet: the check stays pending for a later pass.
        const auto verdict = guards_.Checks.Take(it->Ticket);
        if (!verdict) {
            ++it;
            continue;
        }
        if (*verdict == PasswordChecks::Verdict::Dropped) {
            // Never checked: it counts against nobody.
            GiveBack(*it, nowMs);
            it = pending_.erase(it);
            continue;
        }
        Outcome o{it->From, std::nullopt};
        // A match alone is not enough: ConfirmLogin must also return the account, and if it throws
        // the login is reported as failed.
        if (*verdict == PasswordChecks::Verdict::Match && !it->Hash.empty()) {
            try {
                o.Checked = accounts_.ConfirmLogin(o.From.UserId, it->Hash, it->Password);
            } catch (const std::exception& e) {
                LogLine(std::string("login of user ") + std::to_string(o.From.UserId) +
                        " not completed: " + e.what());
            }
        }
        // Only success gives the tokens back; a mismatch or a failed confirmation keeps both
        // charged.
        if (o.Checked) {
            GiveBack(*it, nowMs);
            guards_.Accepted(o.From.Address, nowMs);
        }
        finished.push_back(std::move(o));
        // erase keeps the remaining checks in order, so outcomes come back in the order they were
        // begun.
        it = pending_.erase(it);
    }
    return finished;
}

} // namespace zjh::server
