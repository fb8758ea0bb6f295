#pragma once
// A bound, non-blocking UDP socket for the server's services. Addresses use the project's 32-bit
// form: the IPv4 address's four bytes in network order read as a little-endian integer, so
// "127.0.0.1" is 16777343. Ports are host-order numbers.
//
// Typical loop: Bind once, poll() on Fd() for POLLIN, then call Receive until it answers nothing.
// Send is virtual so that tests can capture what a service sends without a socket.
//
// A busy server takes datagrams in batches instead (ReceiveMany, one system call for up to
// kBatch) and answers a batch in one call too: while a Held lives, Send queues a copy and the
// queue goes out when it is full and when the Held ends, in the order the datagrams were sent.
#include "platform/net/IsNetFunc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // The most datagrams one ReceiveMany takes, and the most a Held queues before sending them.
    static constexpr std::size_t kBatch = 32;
    static constexpr std::size_t kMaxDatagram = 2048;

    // Room for one batch of received datagrams; big (64 KB), so made once and reused.
    struct Inbox {
        std::array<std::array<std::uint8_t, kMaxDatagram>, kBatch> Buffers{};
        std::array<ReceivedFrom, kBatch> From{};
        std::span<const std::uint8_t> Bytes(std::size_t i) const { return {Buffers[i].data(), From[i].Size}; }
        std::span<std::uint8_t> Bytes(std::size_t i) { return {Buffers[i].data(), From[i].Size}; }
    };

    // Queues what is sent through the endpoint while it lives, and sends the queue when it ends.
    class Held final {
    public:
        explicit Held(UdpEndpoint& endpoint) : endpoint_(endpoint) { ++endpoint_.holds_; }
        ~Held() {
            if (--endpoint_.holds_ == 0) endpoint_.Flush();
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        UdpEndpoint& endpoint_;
    };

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
    // Takes up to kBatch waiting datagrams into the inbox, each as Receive would (cut to
    // kMaxDatagram); how many. 0 when none waits.
    std::size_t ReceiveMany(Inbox& inbox);
    // Sends what a Held queued; false when any of it was refused (and dropped).
    bool Flush();

private:
    struct Queued {
        std::uint32_t Address = 0;
        std::uint16_t Port = 0;
        std::size_t Offset = 0;
        std::size_t Size = 0;
    };

    int fd_ = -1;
    int holds_ = 0;
    std::vector<Queued> queued_;
    std::vector<std::uint8_t> queuedBytes_;
};

} // namespace zjh::server
