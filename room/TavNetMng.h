#pragma once
// The room panel's link to the room service, beside the game link and independent of it: its own
// UDP client and receive queue. It only sends; every datagram that arrives goes unchanged into
// Queue(), which the panel polls. Nothing it sends is acknowledged or reported.
#include "net/UdpLink.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zjh {

class TavNetMng final : public UdpLink {
public:
    static constexpr int kRoomMode = 30;
    static constexpr int kLogoutMode = 1;
    static constexpr int kLogoutCopies = 6;
    static constexpr std::chrono::milliseconds kLogoutPause{15};

    // The room service listens 5000 ports above the game server, wrapping past 65535.
    static constexpr std::uint16_t RoomPort(std::uint16_t gamePort) {
        return static_cast<std::uint16_t>((gamePort + 5000u) % 65536u);
    }

    TavNetMng() = default;

    std::uint32_t ServerAddress = 0; // the game link's address, in the 32-bit address form
    std::uint16_t ServerPort = 0;    // the room port, see RoomPort
    std::uint32_t UserId = 0;
    std::string Password; // raw GBK
    std::int32_t TableNumber = 0;
    std::uint32_t ConnId = 0; // written by the panel from an accepted RoomLoginReply

    // Stores the values; sends nothing.
    void SetServer(std::uint32_t address, std::uint16_t port, std::uint32_t userId, std::int32_t tableNumber,
                   std::string_view password);
    void Login();
    // Six copies with a 15 ms pause after each of the first five (75 ms of blocking).
    void Logout();
    void SendKeepAlive();
    void SendMicUp();
    void SendMicDown();
    // Raw GBK text, cut to 200 bytes even inside a double-byte character.
    void SendChat(std::string_view text);
    // Always a count of 1.
    void SendGift(std::int32_t receiverUserId, std::int32_t giftId);
    void SendPacket(std::span<const std::uint8_t> bytes);
};

} // namespace zjh
