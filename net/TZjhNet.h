#pragma once
// The table client's link to the game server. It holds the login data and builds and sends every
// client record; whatever the server sends piles up in Queue() untouched until the table window's
// poll takes it. Nothing it sends is acknowledged, and no operation reports success.
#include "net/UdpLink.h"
#include "platform/net/IsNetFunc.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zjh {

class TZjhNet final : public UdpLink {
public:
    static constexpr int kGameMode = 100;
    static constexpr int kLogoutMode = 1;
    static constexpr int kLogoutCopies = 6;
    static constexpr std::chrono::milliseconds kLogoutSpacing{20};

    TZjhNet() = default;

    // Written by the table window at login and on an accepted login reply.
    std::uint32_t ServerAddress = 0; // the 32-bit address form of IsNetFunc
    std::uint16_t ServerPort = 0;
    std::uint32_t UserId = 0;
    std::string Password; // raw GBK
    std::int32_t TableKey = 0;
    std::int32_t TableNumber = 0;

    // Uses the user id and position given, not the fields: the login dialog may change them.
    void SendLogin(std::uint32_t userId, std::int32_t position, std::string_view password);
    void SendHeartbeat();
    // Six copies 20 ms apart (about 100 ms of blocking), so that one lost datagram does not leave
    // a ghost player at the table.
    void SendLogout();
    void SendReady(std::int32_t position);
    void SendBet(std::int32_t position, std::int32_t amount, bool looked);
    void SendLook(std::int32_t position);
    void SendCompare(std::uint32_t challengedUserId);
    void SendFold(std::int32_t position);
    void SendLeave(std::int32_t position);
    void SendGift(std::uint32_t receiverUserId, std::int32_t giftId, std::int32_t count);
    // Name and text are raw GBK, cut to 16 and 255 bytes.
    void SendChat(std::string_view name, std::string_view text);
    void SendPacket(std::span<const std::uint8_t> record);

    const IsNetFunc& Helper() const { return helper_; }

    // Called after each request the whole table hears the answer of (ready, bet, look, compare,
    // fold): the table window checks then that the line still carries its records.
    std::function<void()> OnRequestSent;

private:
    IsNetFunc helper_;
};

} // namespace zjh
