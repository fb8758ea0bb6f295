#pragma once
// A bot's place in the room service: it logs in to the room of its table as the table client's room
// link does, keeps that login alive, logs out when the bot stops, and now and then thanks for a
// gift in the room chat. Being a member puts the bot into the room's user list, so players can
// give it gifts. Like BotPlayer it has no socket and no clock: the caller feeds it the room
// service's datagrams and the time, and sends what it queues.
#include "net/WireBytes.h"
#include "room/RoomDispatcher.h"
#include "server/bot/BotGiftThanks.h"
#include "server/bot/BotPlayer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zjh::server {

struct BotRoomOptions {
    std::uint32_t seed = 1; // the dice of the gift answers, apart from the game's
    bool speak = false;     // asks for a speaker slot and keeps asking while one is free
    GiftThanksRule thanks;
    std::int64_t thanksDelayMs = 1500; // a thank-you comes as late as a person would type it
};

enum class BotRoomState { Outside, Joining, InRoom, Refused };

class BotRoom final {
public:
    static constexpr std::int64_t kKeepAliveMs = 20000;
    // A login the service did not answer goes again after this long.
    static constexpr std::int64_t kRetryMs = 3000;
    // The logout goes out six times, 15 ms apart, as the table client sends it, so that one lost
    // datagram does not leave the bot in the room until it times out.
    static constexpr int kLogoutCopies = 6;
    static constexpr std::int64_t kLogoutGapMs = 15;
    // A speaking bot asks for a free slot again at most this often.
    static constexpr std::int64_t kMicRetryMs = 5000;

    // The room service listens 5000 ports above the game port, wrapping past 65535.
    static std::uint16_t RoomPort(std::uint16_t gamePort) {
        return static_cast<std::uint16_t>((gamePort + 5000u) % 65536u);
    }

    BotRoom(BotAccount account, BotRoomOptions options);
    // The record handlers hold a pointer to the room.
    BotRoom(const BotRoom&) = delete;
    BotRoom& operator=(const BotRoom&) = delete;

    // Logs in to the room of the table; again, for a fresh connection id, when already in a room
    // (a new game session may come from a restarted server that has forgotten the room).
    void Join(std::int32_t tableNumber, std::int64_t nowMs);
    // Logs out of the room, unless the bot is outside it already; the copies follow on Tick.
    void Leave(std::int64_t nowMs);
    void OnDatagram(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
    void Tick(std::int64_t nowMs);
    std::vector<wire::Bytes> TakeOutgoing();

    BotRoomState State() const { return state_; }
    // True while logout copies are still to go.
    bool Leaving() const { return logoutsLeft_ > 0; }
    std::int32_t TableNumber() const { return table_; }
    std::uint32_t ConnId() const { return connId_; }
    // The media port of the slot the bot holds, as the last speaker list said; nothing while it
    // holds none (or is outside the room).
    std::optional<std::uint16_t> SpeakingPort() const { return speakingPort_; }

private:
    void OnLoginReply(const RoomLoginReply& r, std::int64_t nowMs);
    void OnGift(const GiftNotice& r, std::int64_t nowMs);
    void OnMicState(const MicState& r, std::int64_t nowMs);
    void AskForMic(std::int64_t nowMs);
    bool IsSelf(std::int32_t userId) const;
    wire::Bytes Header(RoomCode code) const;
    void SendLogin(std::int64_t nowMs);
    void Queue(wire::Bytes bytes) { outgoing_.push_back(std::move(bytes)); }

    BotAccount account_;
    BotRoomOptions options_;
    GiftThanks thanks_;
    BotRoomState state_ = BotRoomState::Outside;
    std::vector<wire::Bytes> outgoing_;

    std::int32_t table_ = 0;
    std::uint32_t connId_ = 0;
    std::int32_t roomUserId_ = -1; // the id the login reply gave; -1 before, matching no one
    std::int64_t loginSentMs_ = 0;
    std::int64_t keepAliveMs_ = 0;
    int logoutsLeft_ = 0;
    std::int64_t logoutSentMs_ = 0;
    std::optional<std::int64_t> sayAtMs_; // when the pending thank-you goes out
    std::string line_;                    // the pending thank-you, GBK
    std::optional<std::uint16_t> speakingPort_;
    std::optional<std::int64_t> micAskedMs_;

    RoomDispatcher<std::int64_t> dispatch_;
};

} // namespace zjh::server
