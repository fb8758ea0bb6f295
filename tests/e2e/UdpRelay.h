#pragma once
// A relay on loopback between one client and the real server, for tests of a line that drops.
// The client talks to the relay's game port and, 5000 above it, its room port; the relay talks to
// the server's two ports from sockets of its own, which stay the same across a cut, so the server
// sees one client socket throughout. While the line is cut, every datagram either way is dropped.
#include "server/core/UdpEndpoint.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace zjh::e2e {

class UdpRelay final {
public:
    explicit UdpRelay(std::uint16_t serverPort);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // The game port the client logs in to; 0 when no free pair of ports was found.
    std::uint16_t Port() const { return port_; }
    void Cut(bool cut) { cut_ = cut; }
    // Datagrams dropped while the line was cut.
    int Dropped() const { return dropped_; }

private:
    struct Leg {
        std::unique_ptr<server::UdpEndpoint> front; // the client's side
        server::UdpEndpoint back;                   // the server's side
        std::uint16_t serverPort = 0;
        std::optional<std::pair<std::uint32_t, std::uint16_t>> client;
    };
    void Run();
    void Pass(Leg& leg, bool fromClient);

    std::array<Leg, 2> legs_;
    std::uint16_t port_ = 0;
    std::atomic<bool> cut_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> dropped_{0};
    std::thread thread_;
};

} // namespace zjh::e2e
