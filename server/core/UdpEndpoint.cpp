/*
 * Wraps one non-blocking IPv4 UDP socket. Bind opens it, Receive and ReceiveMany read from it, and
 * Send either sends at once or, while holds_ is above zero, appends to queued_ and queuedBytes_,
 * which Flush drains with sendmmsg in groups of kBatch. Queued records keep offsets into the
 * shared byte vector, not pointers, so growth of queuedBytes_ never invalidates them; pointers are
 * formed only inside Flush. Addresses cross the socket boundary only through toInAddr and
 * fromInAddr.
 */
#include "server/core/UdpEndpoint.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace zjh::server {
namespace {

// The 32-bit form holds the network-order bytes in little-endian order; s_addr holds the same
// bytes in memory order, so the conversion goes through the bytes, not through the host order.
in_addr toInAddr(std::uint32_t address) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
        static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)};
    in_addr a{};
    std::memcpy(&a.s_addr, bytes, 4);
    return a;
}

// Exact inverse of toInAddr, so an address survives a send and receive round trip unchanged.
std::uint32_t fromInAddr(in_addr a) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &a.s_addr, 4);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

sockaddr_in makeSockaddr(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = toInAddr(address);
    return sa;
}

} // namespace

UdpEndpoint::~UdpEndpoint() {
    if (fd_ >= 0) ::close(fd_);
}

void UdpEndpoint::Bind(std::uint32_t address, std::uint16_t port) {
    // A second Bind replaces the earlier socket instead of leaking its descriptor.
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // fd_ is already -1 here, so IsBound reports false after the throw.
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open a UDP socket");
    // A large receive buffer lets a burst of requests wait while a database commit runs.
    const int size = 4 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    const sockaddr_in sa = makeSockaddr(address, port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        // errno is saved first because close may overwrite it.
        const int e = errno;
        ::close(fd_);
        // Reset so that the destructor and every later call see no socket.
        fd_ = -1;
        throw std::system_error(e, std::generic_category(),
                                "cannot bind UDP " + IsNetFunc::AddressToStr(address) + ":" +
                                    std::to_string(port));
    }
}

std::uint16_t UdpEndpoint::LocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // Answers 0 when unbound or when getsockname fails, a value no bound socket reports.
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

bool UdpEndpoint::Send(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    if (holds_ > 0) {
        // Offset is the byte vector's end before the append: after datagrams of 10 and 20 bytes, a
        // third gets Offset 30.
        queued_.push_back({address, port, queuedBytes_.size(), bytes.size()});
        queuedBytes_.insert(queuedBytes_.end(), bytes.begin(), bytes.end());
        // Below kBatch the datagram is only queued and true is returned; the kBatch-th one sends
        // the whole queue and reports Flush's result.
        return queued_.size() < kBatch || Flush();
    }
    const sockaddr_in sa = makeSockaddr(address, port);
    const ssize_t n =
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // Success needs the whole datagram accepted.
    return n == static_cast<ssize_t>(bytes.size());
}

std::optional<ReceivedFrom> UdpEndpoint::Receive(std::span<std::uint8_t> buffer) {
    if (fd_ < 0) return std::nullopt;
    for (;;) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        const ssize_t n =
            ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sa), &len);
        if (n < 0) {
            if (errno == EINTR) continue;
            // ECONNREFUSED and the like report an earlier send's fate; they are not datagrams.
            if (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH) continue;
            return std::nullopt;
        }
        // A sender that is not IPv4 is skipped, and the loop reads the next datagram rather than
        // answering nothing.
        if (len < sizeof sa || sa.sin_family != AF_INET) continue;
        return ReceivedFrom{fromInAddr(sa.sin_addr), ntohs(sa.sin_port), static_cast<std::size_t>(n)};
    }
}

bool UdpEndpoint::Flush() {
    // Fixed arrays sized kBatch are reused for each group of up to kBatch queued datagrams.
    std::array<sockaddr_in, kBatch> to{};
    std::array<iovec, kBatch> data{};
    std::array<mmsghdr, kBatch> messages{};
    bool allSent = true;
    // For example, 70 queued datagrams go as groups of 32, 32 and 6.
    for (std::size_t first = 0; first < queued_.size(); first += kBatch) {
        const std::size_t count = std::min(kBatch, queued_.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            const Queued& q = queued_[first + i];
            to[i] = makeSockaddr(q.Address, q.Port);
            data[i] = {queuedBytes_.data() + q.Offset, q.Size};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &to[i];
            messages[i].msg_hdr.msg_namelen = sizeof to[i];
            messages[i].msg_hdr.msg_iov = &data[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // sendmmsg may take fewer than offered; the loop resumes at the first one not yet taken.
        for (std::size_t sent = 0; sent < count;) {
            const int n = ::sendmmsg(fd_, messages.data() + sent, static_cast<unsigned>(count - sent), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The kernel refused the next one (a full send buffer, say): it is dropped, as Send
                // would drop it, and the rest still go.
                allSent = false;
                // Skipping the refused datagram keeps sent rising, so the loop always ends.
                ++sent;
                continue;
            }
            sent += static_cast<std::size_t>(n);
        }
    }
    // The queue empties even after refusals; dropped datagrams are not retried.
    queued_.clear();
    queuedBytes_.clear();
    return allSent;
}

std::size_t UdpEndpoint::ReceiveMany(Inbox& inbox) {
    if (fd_ < 0) return 0;
    std::array<sockaddr_in, kBatch> from{};
    std::array<iovec, kBatch> data{};
    std::array<mmsghdr, kBatch> messages{};
    for (std::size_t i = 0; i < kBatch; ++i) {
        // Each slot reads straight into its own inbox buffer.
        data[i] = {inbox.Buffers[i].data(), inbox.Buffers[i].size()};
        messages[i].msg_hdr.msg_name = &from[i];
        messages[i].msg_hdr.msg_namelen = sizeof from[i];
        messages[i].msg_hdr.msg_iov = &data[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int n = -1;
    for (;;) {
        // With MSG_DONTWAIT this takes only what already waits, possibly fewer than kBatch.
        n = ::recvmmsg(fd_, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (n >= 0) break;
        // As in Receive: an earlier send's fate is not a datagram.
        if (errno == EINTR || errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH)
            continue;
        return 0;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const msghdr& h = messages[i].msg_hdr;
        if (h.msg_namelen < sizeof from[i] || from[i].sin_family != AF_INET) continue;
        // Kept datagrams are packed to the front by copying whole buffers, so slot i matches
        // From[i] for every i below kept; if datagram 1 of 3 is skipped, datagram 2 moves into
        // slot 1.
        if (kept != i) inbox.Buffers[kept] = inbox.Buffers[i];
        inbox.From[kept++] = {fromInAddr(from[i].sin_addr), ntohs(from[i].sin_port),
                              static_cast<std::size_t>(messages[i].msg_len)};
    }
    return kept;
}

} // namespace zjh::server
