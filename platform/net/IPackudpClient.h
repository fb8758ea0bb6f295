#pragma once
// A UDP client for one peer. Activate(true) opens a socket on an ephemeral port and starts a
// receive thread; the first SendTo connects the socket to its destination, and from then on only
// datagrams from that address and port are reported, once each and in arrival order, through the
// receive event on the receive thread. Activate(false) or destruction stops and joins the thread.
//
// The receive event must be set before Activate and must not block: the links only add the
// datagram to their queue there.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zjh {

class IPackudpClient final {
public:
    // (sender address in the 32-bit address form, sender port, length, bytes)
    using ReceiveEvent =
        std::function<void(std::uint32_t, std::uint16_t, std::uint32_t, const std::uint8_t*)>;

    // Socket receive buffer asked for at activation: large enough that a burst of small datagrams
    // waits in the kernel rather than being lost while the receive thread is descheduled.
    static constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

    IPackudpClient() = default;
    ~IPackudpClient();
    IPackudpClient(const IPackudpClient&) = delete;
    IPackudpClient& operator=(const IPackudpClient&) = delete;

    void SetReceiveEvent(ReceiveEvent event);

    // true: open the socket and start receiving (false when the socket cannot be opened);
    // false: stop receiving, join the thread and close the socket.
    bool Activate(bool on);

    // Sends one datagram to (address, port); the mode is accepted for every caller and changes
    // nothing about delivery. Returns whether the system took the datagram; callers that follow
    // the fire-and-forget protocol may ignore it.
    bool SendTo(std::uint32_t address, std::uint16_t port, const std::uint8_t* data, std::size_t length,
                int mode);

    // The local port, 0 while inactive. Tests and the server's tools use it to address the client.
    std::uint16_t LocalPort() const;

private:
    void receiveLoop();
    bool connectTo(std::uint32_t address, std::uint16_t port);
    void close();

    ReceiveEvent event_;
    int socket_ = -1;
    int wake_ = -1; // eventfd that tells the receive thread to stop
    std::thread thread_;
    std::mutex sendMutex_;
    // The connected peer as (address << 16 | port) with bit 48 set, or 0 before the first send. The
    // receive thread reports only datagrams from it, which also drops whatever other senders left
    // in the buffer before the socket was connected.
    std::atomic<std::uint64_t> peer_{0};
};

} // namespace zjh
