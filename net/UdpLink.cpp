/*
 * Implements the shared UDP link. The constructor routes the client's receive event into
 * OnDatagram, which counts each datagram and hands it to the queue. The send helpers pass bytes to
 * the client one datagram at a time, and SendCopies repeats the same bytes with a pause between
 * copies.
 */
#include "net/UdpLink.h"

#include <thread>

namespace zjh {

UdpLink::UdpLink() {
    client_.SetReceiveEvent([this](std::uint32_t address, std::uint16_t port, std::uint32_t length,
                                   const std::uint8_t* data) { OnDatagram(address, port, length, data); });
    client_.Activate(true);
    queue_.SetCapacity(IsSendCache::kDefaultCapacity);
}

void UdpLink::OnDatagram(std::uint32_t address, std::uint16_t port, std::uint32_t length,
                         const std::uint8_t* data) {
    arrivals_.fetch_add(1, std::memory_order_relaxed);
    queue_.Add(0, address, port, length, data);
}

void UdpLink::SendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                     int mode) {
    client_.SendTo(address, port, bytes.data(), bytes.size(), mode);
}

void UdpLink::SendCopies(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                         int copies, std::chrono::milliseconds spacing, int mode) {
    for (int i = 0; i < copies; ++i) {
        // There is no pause before the first copy, so six copies at 20 ms block for five pauses,
        // about 100 ms.
        if (i > 0) std::this_thread::sleep_for(spacing);
        SendTo(address, port, bytes, mode);
    }
}

} // namespace zjh
