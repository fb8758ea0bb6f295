#pragma once
// A bound, non-blocking UDP socket for the server's services. Addresses use the project's 32-bit
// form: the IPv4 address's four bytes in network order read as a little-endian integer, so
// "127.0.0.1" is 16777343. Ports are host-order numbers.
//
// Typical loop: Bind once, poll() on Fd() for POLLIN, then call Receive until it answers nothing.
// Send is virtual so that tests can capture what a service sends without a socket.
#include "platform/net/IsNetFunc.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zjh::server {

// Dotted text to the 32-bit address form and back: IsNetFunc::ParseAddress and AddressToStr.

// One received datagram's sender and length.
struct ReceivedFrom {
    std::uint32_t Address = 0;
    std::uint16_t Port = 0;
    std::size_t Size = 0;
};

class UdpEndpoint {
public:
    UdpEndpoint() = default;
    virtual ~UdpEndpoint();
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Opens the socket and binds it; port 0 picks a free port (see LocalPort). Throws
    // std::system_error when the socket cannot be opened or bound.
    void Bind(std::uint32_t address, std::uint16_t port);
    bool IsBound() const { return fd_ >= 0; }
    std::uint16_t LocalPort() const;
    int Fd() const { return fd_; }

    // Sends one datagram; false when the socket is closed or the kernel refused it (a full send
    // buffer drops the datagram, as UDP may).
    virtual bool Send(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes);

    // Takes one waiting datagram into `buffer` (a longer datagram is cut to the buffer's size and
    // Size tells the cut length); nothing when no datagram waits.
    std::optional<ReceivedFrom> Receive(std::span<std::uint8_t> buffer);

private:
    int fd_ = -1;
};

} // namespace zjh::server
