#pragma once
// What the game link and the room link share: one UDP client connected to their server, one
// receive queue that the client's receive thread fills and the UI thread drains, and sending one
// datagram or a run of copies. Each link adds its own records on top.
//
// Threads: the receive event runs on the UDP client's thread and touches only the queue; every
// other member is for the UI thread.
#include "platform/net/IPackudpClient.h"
#include "platform/net/IsSendCache.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

namespace zjh {

class UdpLink {
public:
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;

    IsSendCache& Queue() { return queue_; }
    // The local port of the link's socket (tests and tools address the link with it).
    std::uint16_t LocalPort() const { return client_.LocalPort(); }

    // Datagrams received since creation, whatever they held: a sign of life of the line.
    std::uint64_t Arrivals() const { return arrivals_.load(std::memory_order_relaxed); }

    // The receive event: queues the datagram behind a leading 0 and counts it.
    void OnDatagram(std::uint32_t address, std::uint16_t port, std::uint32_t length,
                    const std::uint8_t* data);

protected:
    UdpLink();
    ~UdpLink() = default;

    // One datagram; nothing is acknowledged and no result is read.
    void SendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes, int mode);
    // `copies` datagrams with `spacing` between two of them (the caller blocks for the pauses), so
    // that one lost datagram does not leave a ghost behind at the server.
    void SendCopies(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                    int copies, std::chrono::milliseconds spacing, int mode);

private:
    // Declared so that the client goes first on destruction: its receive thread writes to the
    // queue until it is joined.
    IsSendCache queue_;
    std::atomic<std::uint64_t> arrivals_{0};
    IPackudpClient client_;
};

} // namespace zjh
