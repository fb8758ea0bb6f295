#pragma once
// The endpoint the services answer through while gifts may wait for their commit: it sends through
// another endpoint, but while the accounts hold made gifts whose replies wait for the commit, each
// datagram waits behind them, so that no reply overtakes a gift's and none is overtaken by one.
// Both endpoints and the accounts must outlive every batch a send may wait in.
#include "server/core/Accounts.h"
#include "server/core/UdpEndpoint.h"

namespace zjh::server {

class DeferringEndpoint final : public UdpEndpoint {
public:
    DeferringEndpoint(UdpEndpoint& target, Accounts& accounts) : target_(target), accounts_(accounts) {}

    // A datagram that waits counts as sent: it goes out with the commit, whatever its outcome.
    bool Send(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes) override;

private:
    UdpEndpoint& target_;
    Accounts& accounts_;
};

} // namespace zjh::server
