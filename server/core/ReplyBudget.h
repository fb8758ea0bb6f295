#pragma once
// What the services may send to senders without a session (refused logins above all). A UDP
// sender address can be forged, so every such reply could land on a third party: each source
// address gets a few replies a second, and all of them together a fixed number of bytes a second.
// Over either limit nothing is sent. Shared by the game and room services so that the limits
// hold across both.
#include "server/core/TokenBuckets.h"

#include <cstddef>
#include <cstdint>

namespace zjh::server {

class ReplyBudget final {
public:
    ReplyBudget(int repliesPerSource, int bytesPerSecond)
        : bySource_(repliesPerSource, repliesPerSource), bytes_(bytesPerSecond, bytesPerSecond) {}

    // True (and the reply counted) when a reply of `size` bytes to `address` fits the budget.
    bool Allow(std::uint32_t address, std::size_t size, std::int64_t nowMs);
    std::uint64_t Refused() const { return refused_; }

private:
    TokenBuckets bySource_;
    TokenBucket bytes_;
    std::uint64_t refused_ = 0;
};

} // namespace zjh::server
