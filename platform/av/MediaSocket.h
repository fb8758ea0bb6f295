#pragma once
// The engine's socket to a slot's media port: UDP, connected to the server's address and port, so
// the system itself drops datagrams from anyone else. A wake-up descriptor lets another thread
// end a wait at once.
#include <cstdint>
#include <optional>
#include <span>

namespace zjh::voice {

class MediaSocket final {
public:
    enum class Wait { Ready, Woken, Timeout };

    MediaSocket();
    ~MediaSocket();
    MediaSocket(const MediaSocket&) = delete;
    MediaSocket& operator=(const MediaSocket&) = delete;

    // `address` in the project's 32-bit form. False when no socket can be had.
    bool Open(std::uint32_t address, std::uint16_t port);
    bool Send(std::span<const std::uint8_t> bytes);
    // Waits for a datagram, a Wake or the deadline (microseconds of the steady clock; a negative
    // deadline waits without one).
    Wait WaitUntil(std::int64_t deadlineUs);
    // One waiting datagram: its length, or nothing when none waits. A datagram longer than
    // `buffer` comes back with its full length, which the caller drops.
    std::optional<std::size_t> Receive(std::span<std::uint8_t> buffer);
    // Any thread: the current or next wait ends with Woken, and so does every wait after it until
    // the waiting thread calls ClearWake.
    void Wake();
    void ClearWake();

    static std::int64_t NowUs();

private:
    int fd_ = -1;
    int wake_ = -1;
};

} // namespace zjh::voice
