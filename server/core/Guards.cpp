#include "server/core/Guards.h"

#include <algorithm>

namespace zjh::server {
namespace {

PasswordChecks::Workers split(int workers) {
    if (workers <= 0) return {};
    return {(workers + 1) / 2, std::max(1, workers / 2)};
}

} // namespace

Guards::Guards(const Settings& settings, const Accounts& accounts, int hashWorkers)
    : Checks(split(hashWorkers), kCheckQueue, HashLimits{accounts.HashOps(), accounts.HashMemory()}),
      FailedBySource(settings.FailedLoginsPerSource, settings.FailedLoginsPerSource / 60.0),
      FailedByAccountAt(settings.FailedLoginsPerAccount, settings.FailedLoginsPerAccount / 60.0, 65536),
      Replies(settings.RepliesPerSource, settings.ReplyBytesPerSecond) {}

} // namespace zjh::server
