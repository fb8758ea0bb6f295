#include "server/core/Guards.h"

namespace zjh::server {

Guards::Guards(const Settings& settings, const Accounts& accounts, int hashWorkers)
    : Checks(hashWorkers, kCheckQueue, HashLimits{accounts.HashOps(), accounts.HashMemory()}),
      FailedBySource(settings.FailedLoginsPerSource, settings.FailedLoginsPerSource / 60.0),
      FailedByAccount(settings.FailedLoginsPerAccount, settings.FailedLoginsPerAccount / 60.0),
      Replies(settings.RepliesPerSource, settings.ReplyBytesPerSecond) {}

} // namespace zjh::server
