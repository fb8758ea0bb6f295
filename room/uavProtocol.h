#pragma once
// Room records: the datagrams between the room panel's link and the room service, one message per
// datagram. The first byte is the message code; integers are little-endian; fields are packed.
//
// How to use:
//   - Sending: fill a struct and call encode(record). RoomHeader covers the four header-only
//     messages (RoomLogout, RoomKeepAlive, MicUp, MicDown): set its code. Text is cut to its field
//     and the bytes after it are zero.
//   - Receiving: read roomCode(bytes), then decode<Record>(bytes), the template declared in
//     net/uZjhProtocol.h. Decoders check the length the record needs (exactly 546 for
//     RoomLoginReply, 136 for RoomUserList, 69 for MicState, 26 for RoomLogin, 25 for GiftSend,
//     13 for the header messages; at least 35 for GiftNotice; at least 10 plus the text for
//     RoomChat) and return nothing otherwise; they never read outside the span.
//   - A result byte is decoded as it is: the panel ignores a reply whose result is not 0.
//   - RoomChat goes both ways with one layout: the client sends 210 bytes (encode), the service
//     relays 10 bytes plus the text (encodeRelayed). The four bytes after the code hold the table
//     number when the client sends; the client does not read them when it receives.
//   - Text is raw GBK bytes (std::string); user ids the service sends are signed.
#include "net/WireBytes.h"
#include "net/uZjhProtocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zjh {

enum class RoomCode : std::uint8_t {
    Login = 1,
    LoginReply = 2,
    Logout = 3,
    KeepAlive = 4,
    UserList = 5,
    MicUp = 11,
    MicDown = 12,
    MicState = 13,
    Chat = 22,
    GiftSend = 31,
    GiftNotice = 33,
};

// The message code at offset 0, or nothing for an empty datagram.
std::optional<std::uint8_t> roomCode(wire::ByteView bytes);

// The 13-byte header; alone it is the whole of RoomLogout, RoomKeepAlive, MicUp and MicDown.
struct RoomHeader {
    static constexpr std::size_t kSize = 13;
    RoomCode code = RoomCode::KeepAlive;
    std::int32_t tableNumber = 0;
    std::uint32_t userId = 0;
    std::uint32_t connId = 0;
    bool operator==(const RoomHeader&) const = default;
};

// One of the room's two speaker places (32 bytes). A user id of 0 means the slot is free.
struct SpeakerSlot {
    static constexpr std::size_t kSize = 32;
    std::uint16_t mediaPort = 0;
    std::int32_t userId = 0;
    std::string nickName; // at most 23 bytes
    bool operator==(const SpeakerSlot&) const = default;
};

struct RoomLogin {
    static constexpr RoomCode kCode = RoomCode::Login;
    static constexpr std::size_t kSize = 26;
    std::int32_t tableNumber = 0;
    std::uint32_t userId = 0;
    std::string password; // cut to 16 bytes
    bool operator==(const RoomLogin&) const = default;
};

struct RoomLoginReply {
    static constexpr RoomCode kCode = RoomCode::LoginReply;
    static constexpr std::size_t kSize = 546;
    std::uint8_t result = 0; // 0 accepted
    std::int32_t roomUserId = 0;
    std::int32_t coins = 0;
    std::uint32_t connId = 0;
    std::array<SpeakerSlot, 2> speakers{};
    GiftTable gifts;
    bool operator==(const RoomLoginReply&) const = default;
};

struct RoomUserList {
    static constexpr RoomCode kCode = RoomCode::UserList;
    static constexpr std::size_t kSize = 136;
    std::uint8_t result = 0; // 0 valid
    std::array<std::int32_t, 6> userIds{};
    std::array<std::string, 6> names{}; // each at most 16 bytes
    std::int32_t count = 0;             // as received; use valid() for a safe number of entries
    // The number of valid entries: the count kept within 0 to 6.
    std::size_t valid() const;
    bool operator==(const RoomUserList&) const = default;
};

struct MicState {
    static constexpr RoomCode kCode = RoomCode::MicState;
    static constexpr std::size_t kSize = 69;
    std::array<SpeakerSlot, 2> speakers{};
    bool operator==(const MicState&) const = default;
};

struct RoomChat {
    static constexpr RoomCode kCode = RoomCode::Chat;
    static constexpr std::size_t kSize = 210;   // as the client sends it
    static constexpr std::size_t kMinSize = 10; // as relayed with an empty text
    std::int32_t tableNumber = 0;
    std::int32_t userId = 0; // the sender
    std::string text;        // cut to 200 bytes by the client, to 255 when relayed
    bool operator==(const RoomChat&) const = default;
};

struct GiftSend {
    static constexpr RoomCode kCode = RoomCode::GiftSend;
    static constexpr std::size_t kSize = 25;
    std::int32_t tableNumber = 0;
    std::uint32_t userId = 0;
    std::uint32_t connId = 0;
    std::int32_t receiverUserId = 0;
    std::int32_t giftId = 0;
    std::int32_t count = 1;
    bool operator==(const GiftSend&) const = default;
};

struct GiftNotice {
    static constexpr RoomCode kCode = RoomCode::GiftNotice;
    static constexpr std::size_t kSize = 35; // the least the client takes
    std::int32_t giverUserId = 0;
    std::int32_t receiverUserId = 0;
    std::int32_t giftId = 0;
    std::int32_t receiverCoins = 0;
    std::int32_t giverCoins = 0;
    bool operator==(const GiftNotice&) const = default;
};

void encodeInto(std::span<std::uint8_t, SpeakerSlot::kSize> out, const SpeakerSlot& r);
std::optional<SpeakerSlot> decodeSpeakerSlot(wire::ByteView bytes);

wire::Bytes encode(const RoomHeader& r);
wire::Bytes encode(const RoomLogin& r);
wire::Bytes encode(const RoomLoginReply& r);
wire::Bytes encode(const RoomUserList& r);
wire::Bytes encode(const MicState& r);
wire::Bytes encode(const RoomChat& r); // 210 bytes, text cut to 200
wire::Bytes encode(const GiftSend& r);
wire::Bytes encode(const GiftNotice& r);

// A chat line as the room service relays it: 10 bytes plus the text (cut to 255).
wire::Bytes encodeRelayed(const RoomChat& r);

// Decoders share the decode<Record> template of the game records. RoomHeader takes exactly 13
// bytes whatever the code; the caller looks at the code.
template <> std::optional<RoomHeader> decode<RoomHeader>(wire::ByteView bytes);
template <> std::optional<RoomLogin> decode<RoomLogin>(wire::ByteView bytes);
template <> std::optional<RoomLoginReply> decode<RoomLoginReply>(wire::ByteView bytes);
template <> std::optional<RoomUserList> decode<RoomUserList>(wire::ByteView bytes);
template <> std::optional<MicState> decode<MicState>(wire::ByteView bytes);
template <> std::optional<RoomChat> decode<RoomChat>(wire::ByteView bytes);
template <> std::optional<GiftSend> decode<GiftSend>(wire::ByteView bytes);
template <> std::optional<GiftNotice> decode<GiftNotice>(wire::ByteView bytes);

} // namespace zjh
