#include "server/core/LoginGate.h"

#include "platform/net/IsNetFunc.h"
#include "server/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace zjh::server {

std::optional<LoginGate::Outcome> LoginGate::Begin(Attempt attempt, std::string_view password,
                                                   std::int64_t nowMs) {
    if (auto known = accounts_.RememberedLogin(attempt.UserId, password))
        return Outcome{std::move(attempt), std::move(known)};
    const bool repeated = std::any_of(pending_.begin(), pending_.end(), [&](const Check& p) {
        return p.From.Address == attempt.Address && p.From.Port == attempt.Port &&
               p.From.UserId == attempt.UserId;
    });
    if (repeated) return std::nullopt;
    const auto source = IsNetFunc::AddressToStr(attempt.Address);
    if (!guards_.FailedBySource.Take(attempt.Address, nowMs)) {
        LogStranger("login dropped: too many failed logins from " + source);
        return std::nullopt;
    }
    if (!guards_.FailedByAccount.Take(attempt.UserId, nowMs)) {
        guards_.FailedBySource.Give(attempt.Address, nowMs);
        LogStranger("login dropped: too many failed logins for user " + std::to_string(attempt.UserId) +
                    " (this one from " + source + ")");
        return std::nullopt;
    }
    std::string hash = accounts_.StoredHash(attempt.UserId).value_or(std::string());
    const auto ticket = guards_.Checks.Submit(hash, std::string(password));
    if (!ticket) {
        guards_.FailedBySource.Give(attempt.Address, nowMs);
        guards_.FailedByAccount.Give(attempt.UserId, nowMs);
        LogStranger("login dropped: too many password checks waiting (user " +
                    std::to_string(attempt.UserId) + " from " + source + ")");
        return std::nullopt;
    }
    pending_.push_back({std::move(attempt), *ticket, std::move(hash), std::string(password)});
    return std::nullopt;
}

std::vector<LoginGate::Outcome> LoginGate::Finish(std::int64_t nowMs) {
    std::vector<Outcome> finished;
    for (auto it = pending_.begin(); it != pending_.end();) {
        const auto verdict = guards_.Checks.Take(it->Ticket);
        if (!verdict) {
            ++it;
            continue;
        }
        Outcome o{std::move(it->From), std::nullopt};
        if (*verdict && !it->Hash.empty()) {
            try {
                o.Checked = accounts_.ConfirmLogin(o.From.UserId, it->Hash, it->Password);
            } catch (const std::exception& e) {
                LogLine(std::string("login of user ") + std::to_string(o.From.UserId) +
                        " not completed: " + e.what());
            }
        }
        if (o.Checked) {
            guards_.FailedBySource.Give(o.From.Address, nowMs);
            guards_.FailedByAccount.Give(o.From.UserId, nowMs);
        }
        finished.push_back(std::move(o));
        it = pending_.erase(it);
    }
    return finished;
}

} // namespace zjh::server
