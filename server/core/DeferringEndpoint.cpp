/*
 * Sends at once when no gift waits; otherwise queues the send behind the waiting gifts.
 */
#include "server/core/DeferringEndpoint.h"

#include <vector>

namespace zjh::server {

bool DeferringEndpoint::Send(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes) {
    if (!accounts_.Deferring()) return target_.Send(address, port, bytes);
    accounts_.AfterCommit(
        [&target = target_, address, port, copy = std::vector<std::uint8_t>(bytes.begin(), bytes.end())] {
            target.Send(address, port, copy);
        });
    return true;
}

} // namespace zjh::server
