/*
 * Wraps a connected, non-blocking UDP socket and an eventfd counter used to interrupt waits. Open
 * connects the socket once. A receiving thread then calls WaitUntil and, on Ready, calls Receive
 * until it returns nothing, while any thread may call Wake to end the wait. After a Woken result
 * the waiting thread must call ClearWake: the counter stays nonzero, so every later wait would end
 * Woken at once. Both descriptors close with the object.
 */
#include "platform/av/MediaSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zjh::voice {

// If eventfd fails, wake_ stays negative and Open refuses.
MediaSocket::MediaSocket() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MediaSocket::~MediaSocket() {
    if (fd_ >= 0) ::close(fd_);
    if (wake_ >= 0) ::close(wake_);
}

std::int64_t MediaSocket::NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool MediaSocket::Open(std::uint32_t address, std::uint16_t port) {
    if (fd_ >= 0 || wake_ < 0 || address == 0 || port == 0) return false;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // The 32-bit form's bytes, lowest first, are the address's bytes in network order.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
        static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)};
    std::memcpy(&to.sin_addr.s_addr, bytes, 4);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd_);
        // Resetting to -1 lets a later Open try again and keeps the destructor from closing the
        // descriptor twice.
        fd_ = -1;
        return false;
    }
    return true;
}

bool MediaSocket::Send(std::span<const std::uint8_t> bytes) {
    // A refused or full send loses one frame, as UDP may.
    return fd_ >= 0 &&
           ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

MediaSocket::Wait MediaSocket::WaitUntil(std::int64_t deadlineUs) {
    pollfd fds[2] = {{wake_, POLLIN, 0}, {fd_, POLLIN, 0}};
    timespec timeout{};
    const timespec* limit = nullptr;
    if (deadlineUs >= 0) {
        // A deadline already past clamps to 0, so ppoll returns at once; 2,500,000 us left becomes
        // 2 s and 500,000,000 ns.
        const std::int64_t left = std::max<std::int64_t>(deadlineUs - NowUs(), 0);
        timeout.tv_sec = static_cast<time_t>(left / 1000000);
        timeout.tv_nsec = static_cast<long>(left % 1000000) * 1000;
        limit = &timeout;
    }
    const int ready = ::ppoll(fds, fd_ >= 0 ? 2 : 1, limit, nullptr);
    // A signal interruption counts as Timeout so the caller simply waits again; any other ppoll
    // failure reports Woken.
    if (ready < 0) return errno == EINTR ? Wait::Timeout : Wait::Woken;
    // Wake is checked first, so it wins over a waiting datagram.
    if (fds[0].revents & POLLIN) return Wait::Woken;
    if (ready > 0 && (fds[1].revents & (POLLIN | POLLERR))) return Wait::Ready;
    return Wait::Timeout;
}

std::optional<std::size_t> MediaSocket::Receive(std::span<std::uint8_t> buffer) {
    if (fd_ < 0) return std::nullopt;
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (n >= 0) return static_cast<std::size_t>(n);
        // An ICMP error from an earlier send (nobody at the port yet) is not a datagram: go on.
        if (errno == ECONNREFUSED || errno == EINTR) continue;
        return std::nullopt;
    }
}

void MediaSocket::Wake() {
    const std::uint64_t one = 1;
    if (wake_ >= 0) [[maybe_unused]]
        const auto written = ::write(wake_, &one, sizeof one);
}

void MediaSocket::ClearWake() {
    std::uint64_t count = 0;
    if (wake_ >= 0) [[maybe_unused]]
        const auto read = ::read(wake_, &count, sizeof count);
}

} // namespace zjh::voice
