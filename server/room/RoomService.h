#pragma once
// The room service: the room panel's chat, microphone slots, gifts and member list, one room per
// table number. It owns no socket and no clock: the server's loop hands it every datagram of the
// room port with its sender, and calls Tick with the time so that silent members are removed.
//
// Nothing a datagram says is trusted. A member is bound to the address and port it logged in from
// and to its table; requests with a header must also carry the connection id its login reply
// gave. Anything else is dropped without an answer and without effect.
#include "room/RoomDispatcher.h"
#include "room/uavProtocol.h"
#include "server/core/Accounts.h"
#include "server/core/Guards.h"
#include "server/core/LoginGate.h"
#include "server/core/Settings.h"
#include "server/core/UdpEndpoint.h"
#include "server/room/MediaRelay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zjh::server {

class RoomService final {
public:
    // A room shows six members, as many as a table seats.
    static constexpr std::size_t kRoomSize = 6;

    // `roomPort` only names the speaker slots' media ports: the room port plus 1 and plus 2.
    // Without shared guards the service makes its own, with password checks on the caller's
    // thread (tests).
    RoomService(Accounts& accounts, const Settings& settings, std::uint16_t roomPort = 0,
                Guards* guards = nullptr);
    // The record handlers hold a pointer to the service.
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    void OnDatagram(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                    UdpEndpoint& out);
    // A datagram of the media port of speaker slot `slot` (1 or 2), answered and forwarded through
    // that port's endpoint. The relay blanks the sender's key in `bytes` before forwarding.
    void OnMediaDatagram(std::uint8_t slot, std::uint32_t address, std::uint16_t port,
                         std::span<std::uint8_t> bytes, UdpEndpoint& out);
    const MediaRelay& Relay() const { return relay_; }
    // Sets the service's clock: datagrams handed over next count as heard at this time.
    void SetNow(std::int64_t nowMs) { nowMs_ = nowMs; }
    // Sets the clock and removes members that have been silent too long.
    void Tick(std::int64_t nowMs, UdpEndpoint& out);
    // Answers the logins whose password checks have finished.
    void FinishLogins(UdpEndpoint& out);

    std::size_t MemberCount() const { return members_.size(); }
    // The room of a member, for tests; nothing for a stranger.
    std::optional<std::int32_t> RoomOf(std::uint32_t userId) const;

    // Where the game service seated a user, so that a member joins the room of the table the
    // player actually sits at, whatever table number the client derived from its position.
    using TableLookup = std::function<std::optional<int>(std::uint32_t userId)>;
    void SetTableLookup(TableLookup lookup) { tableOf_ = std::move(lookup); }

private:
    struct Member {
        std::uint32_t userId = 0;
        std::int32_t table = 0; // the room
        std::int32_t says = 0;  // the table number the client's own records carry
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        std::uint32_t connId = 0;
        std::optional<std::int64_t> heardMs; // unset until the first Tick after the login
        std::string name;                    // GBK, for the member list and the speaker slots
    };
    struct Room {
        std::vector<std::uint32_t> members;      // user ids in the order they came
        std::array<std::uint32_t, 2> speakers{}; // 0 marks a free slot
    };

    void OnLogin(std::uint32_t address, std::uint16_t port, const RoomLogin& login, UdpEndpoint& out);
    void LoginChecked(const LoginGate::Outcome& checked, UdpEndpoint& out);
    std::int32_t RoomFor(const RoomLogin& login) const;
    // A refused login's reply, within the budget of replies to strangers.
    void Refuse(std::uint32_t address, std::uint16_t port, std::uint32_t userId, const char* why,
                UdpEndpoint& out);
    void OnChat(const RoomChat& chat, UdpEndpoint& out);
    void OnMic(Member& member, bool up, UdpEndpoint& out);
    void OnGift(Member& member, const GiftSend& gift, UdpEndpoint& out);

    // The member a request with a header speaks for, when everything about it checks out.
    Member* Authenticated(std::uint32_t address, std::uint16_t port, const RoomHeader& header);
    Member* FromSender(std::uint32_t address, std::uint16_t port, std::uint32_t userId, std::int32_t table);
    void Remove(std::uint32_t userId, UdpEndpoint& out, const char* why);

    void SendToRoom(const Room& room, std::span<const std::uint8_t> bytes, UdpEndpoint& out);
    void SendUserList(const Room& room, UdpEndpoint& out);
    std::vector<std::uint8_t> MicStateBytes(const Room& room) const;
    std::array<SpeakerSlot, 2> Slots(const Room& room) const;
    // The relay's view of a member: its room, address, session key and its room's speakers.
    std::optional<MediaMember> MediaMemberOf(std::uint32_t userId) const;

    Accounts& accounts_;
    const Settings& settings_;
    std::uint16_t roomPort_ = 0;
    std::unique_ptr<Guards> ownGuards_;
    Guards& guards_;
    LoginGate gate_;
    // Every login reply carries the same gift table, and every refusal is the same record: both
    // are made once, not at each login.
    const GiftTable giftTable_;
    const std::vector<std::uint8_t> refusal_;
    TableLookup tableOf_;
    std::int64_t nowMs_ = 0;
    std::map<std::uint32_t, Member> members_; // by user id
    std::map<std::int32_t, Room> rooms_;      // by table number; a room without members is dropped
    RoomDispatcher<std::uint32_t, std::uint16_t, UdpEndpoint&> dispatch_;
    MediaRelay relay_{[this](std::uint32_t userId) { return MediaMemberOf(userId); }};
};

} // namespace zjh::server
