/*
 * Wraps one IPv4 UDP socket and an eventfd. Activate opens and binds both and starts a thread that
 * polls them. SendTo connects the socket to the first destination, or to a changed one, before
 * sending. close wakes the thread through the eventfd, joins it and closes both descriptors. peer_
 * is shared between the sending side and the receive thread, which reports only datagrams whose
 * sender matches it.
 */
#include "platform/net/IPackudpClient.h"

#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zjh {

namespace {

// Bit 48 lies above the 48 bits of address and port, so a stored key is never 0, the value that
// means no peer; even address 0 with port 0 gives 2^48.
constexpr std::uint64_t kPeerSet = std::uint64_t{1} << 48;

std::uint64_t peerKey(std::uint32_t address, std::uint16_t port) {
    return kPeerSet | static_cast<std::uint64_t>(address) << 16 | port;
}

sockaddr_in toSockaddr(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    // The address form already holds the bytes in network order, lowest byte first.
    auto* bytes = reinterpret_cast<unsigned char*>(&sa.sin_addr.s_addr);
    // Byte i of the address form goes to byte i of s_addr: 16777343 (0x0100007F) fills 7F 00 00
    // 01, which is 127.0.0.1.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(address >> (8 * i));
    return sa;
}

std::uint32_t fromSockaddr(const sockaddr_in& sa) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&sa.sin_addr.s_addr);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

IPackudpClient::~IPackudpClient() {
    close();
}

void IPackudpClient::SetReceiveEvent(ReceiveEvent event) {
    event_ = std::move(event);
}

bool IPackudpClient::Activate(bool on) {
    if (!on) {
        close();
        return true;
    }
    // When already active, nothing is reopened and no second thread starts.
    if (socket_ >= 0) return true;
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (socket_ < 0 || wake_ < 0) {
        close();
        return false;
    }
    int size = kReceiveBufferBytes;
    // Root may go past the system's limit; everyone else gets at most that limit.
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // Address 0 and port 0 let the system choose every local address and an ephemeral port.
    const sockaddr_in any = toSockaddr(0, 0);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        close();
        return false;
    }
    thread_ = std::thread([this] { receiveLoop(); });
    return true;
}

bool IPackudpClient::SendTo(std::uint32_t address, std::uint16_t port, const std::uint8_t* data,
                            std::size_t length, int /*mode*/) {
    std::lock_guard lock(sendMutex_);
    if (socket_ < 0) return false;
    // Only a change of destination reconnects. A failed connect leaves peer_ as it was, and the
    // datagram is not sent.
    if (peer_.load() != peerKey(address, port) && !connectTo(address, port)) return false;
    return ::send(socket_, data, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
}

std::uint16_t IPackudpClient::LocalPort() const {
    if (socket_ < 0) return 0;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

bool IPackudpClient::connectTo(std::uint32_t address, std::uint16_t port) {
    // Once connected, the kernel itself drops datagrams from anyone else.
    const sockaddr_in sa = toSockaddr(address, port);
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return false;
    peer_.store(peerKey(address, port));
    return true;
}

void IPackudpClient::receiveLoop() {
    std::array<std::uint8_t, 65536> buffer{};
    // fds[1] is the eventfd. It is written only by close, and any event on it ends the loop.
    std::array<pollfd, 2> fds{pollfd{socket_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        // Take everything waiting before polling again: one wake-up per burst, not per datagram.
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 0) break; // nothing left, or an ICMP error of an earlier send: poll again
            const std::uint32_t address = fromSockaddr(from);
            const std::uint16_t port = ntohs(from.sin_port);
            // Datagrams from anyone else, and any that arrive while no receive event is set, are
            // read and dropped.
            if (peer_.load() != peerKey(address, port) || !event_) continue;
            event_(address, port, static_cast<std::uint32_t>(n), buffer.data());
        }
    }
}

void IPackudpClient::close() {
    // The wake write comes before join, and the descriptors close only after it. This way the
    // thread never polls a closed or reused descriptor.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (socket_ >= 0) ::close(socket_);
    if (wake_ >= 0) ::close(wake_);
    socket_ = wake_ = -1;
    // Clearing peer_ makes the first SendTo after reactivation connect again.
    peer_.store(0);
}

} // namespace zjh
