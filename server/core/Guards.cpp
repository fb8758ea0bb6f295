/*
 * Builds the login guards from the settings and grades a source address by two private token
 * buckets of capacity one each.
 */
#include "server/core/Guards.h"

#include <algorithm>

namespace zjh::server {
namespace {

PasswordChecks::Workers split(int workers) {
    if (workers <= 0) return {};
    // Example: 5 workers split into 3 and 2; 1 worker gives 1 and 1, so the second share is never
    // empty.
    return {(workers + 1) / 2, std::max(1, workers / 2)};
}

} // namespace

Guards::Guards(const Settings& settings, const Accounts& accounts, int hashWorkers)
    : Checks(split(hashWorkers), kCheckQueue, HashLimits{accounts.HashOps(), accounts.HashMemory()}),
      FailedBySource(settings.FailedLoginsPerSource, settings.FailedLoginsPerSource / 60.0),
      FailedByAccountAt(settings.FailedLoginsPerAccount, settings.FailedLoginsPerAccount / 60.0, 65536),
      Replies(settings.RepliesPerSource, settings.ReplyBytesPerSecond), recentlyAccepted_(1, 1.0 / 600),
      recentlyChecked_(1, 1.0 / 300) {}

PasswordChecks::Standing Guards::StandingOf(std::uint32_t address, std::int64_t nowMs) {
    using Standing = PasswordChecks::Standing;
    // An empty accepted bucket means Accepted spent its token within the last ten minutes.
    if (recentlyAccepted_.Tokens(address, nowMs) < 1) return Standing::Trusted;
    if (FailedBySource.Tokens(address, nowMs) < FailedBySource.Capacity() / 2) return Standing::Late;
    const bool clean = recentlyChecked_.Tokens(address, nowMs) >= 1;
    // Spends what is left, so that the next check from the address is failing for the full time.
    if (!recentlyChecked_.Take(address, nowMs, recentlyChecked_.Tokens(address, nowMs)))
        return Standing::Failing;
    return clean ? Standing::Clean : Standing::Failing;
}

void Guards::Accepted(std::uint32_t address, std::int64_t nowMs) {
    // Spends the whole token, so the address reads as trusted until it refills.
    recentlyAccepted_.Take(address, nowMs, recentlyAccepted_.Tokens(address, nowMs));
}

} // namespace zjh::server
