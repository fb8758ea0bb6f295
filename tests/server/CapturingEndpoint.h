#pragma once
// A UDP endpoint for service tests: it keeps what a service sends instead of putting it on a socket.
#include "server/core/UdpEndpoint.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zjh::server::test {

struct SentDatagram {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    std::vector<std::uint8_t> bytes;
};

class CapturingEndpoint final : public UdpEndpoint {
public:
    bool Send(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes) override {
        sent.push_back({address, port, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return true;
    }
    // What was sent since the last call.
    std::vector<SentDatagram> Take() { return std::exchange(sent, {}); }
    std::vector<SentDatagram> sent;
};

} // namespace zjh::server::test
