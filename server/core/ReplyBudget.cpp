#include "server/core/ReplyBudget.h"

namespace zjh::server {

bool ReplyBudget::Allow(std::uint32_t address, std::size_t size, std::int64_t nowMs) {
    // The total is checked first so that a refused reply costs its source nothing.
    if (!bytes_.Take(nowMs, static_cast<double>(size))) {
        ++refused_;
        return false;
    }
    if (!bySource_.Take(address, nowMs)) {
        bytes_.Give(nowMs, static_cast<double>(size));
        ++refused_;
        return false;
    }
    return true;
}

} // namespace zjh::server
