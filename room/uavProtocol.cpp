/*
 * Encodes and decodes the room records at fixed byte offsets. The offsets are gathered per record
 * in the blocks below and checked against each record's size at compile time. Encoders start from
 * a zeroed buffer whose first byte is the record's code, so unwritten gaps and text tails stay
 * zero; header-only messages and GiftSend write the 13-byte header through putHeader. Decoders
 * check the length first, and the code byte for every record except RoomHeader, then read each
 * field at its offset. A span that passes those checks is never read past its end.
 */
#include "room/uavProtocol.h"

#include "util/ShortString.h"

#include <algorithm>

namespace zjh {

using namespace wire;

namespace {

// Field offsets, one block per record: the byte at which each field starts on the wire. The
// static_asserts tie the last field to the record size.
namespace header {
// The code byte, then table number, user id and connection id as four-byte fields from offsets 1,
// 5 and 9, 13 bytes in all.
constexpr std::size_t code = 0, tableNumber = 1, userId = 5, connId = 9;
static_assert(connId + 4 == RoomHeader::kSize);
} // namespace header

namespace slot {
// Port in bytes 0 and 1; bytes 2 and 3 are unused; user id at 4; the nick in the 24 bytes from 8,
// of which a length byte takes one.
constexpr std::size_t mediaPort = 0, userId = 4, nick = 8, nickWidth = 24;
static_assert(nick + nickWidth == SpeakerSlot::kSize);
} // namespace slot

namespace login {
// The password field is the 17 bytes from offset 9 and holds at most 16 bytes of text; 9 + 17 =
// 26.
constexpr std::size_t tableNumber = 1, userId = 5, password = 9, passwordWidth = 17;
static_assert(password + passwordWidth == RoomLogin::kSize);
} // namespace login

namespace login_reply {
// Bytes 1 to 4 are unused; result is at 5 and room user id at 6. The 20 bytes after that are
// skipped, coins sit at 30, the connection id at 34, two 32-byte slots at 38 and 70, and the gift
// table runs from 102 to the end.
constexpr std::size_t result = 5, roomUserId = 6, coins = 30, connId = 34, slot1 = 38, slot2 = 70,
                      gifts = 102;
static_assert(roomUserId + 4 + 20 == coins && slot1 + SpeakerSlot::kSize == slot2);
static_assert(slot2 + SpeakerSlot::kSize == gifts && gifts + GiftTable::kSize == RoomLoginReply::kSize);
} // namespace login_reply

namespace user_list {
// Six 4-byte ids from 6 to 30, six 17-byte names from 30 to 132, and the count in the last 4
// bytes.
constexpr std::size_t result = 5, ids = 6, names = 30, nameWidth = 17, count = 132;
static_assert(ids + 6 * 4 == names && names + 6 * nameWidth == count && count + 4 == RoomUserList::kSize);
} // namespace user_list

namespace mic_state {
// Bytes 1 to 4 are left zero; the two slots follow from 5.
constexpr std::size_t slot1 = 5, slot2 = 37;
static_assert(slot2 + SpeakerSlot::kSize == MicState::kSize);
} // namespace mic_state

namespace chat {
// The text field starts with its length byte at 9. The client's 201 bytes hold that byte and up to
// 200 bytes of text, and kMinSize is the layout with only the length byte.
constexpr std::size_t tableNumber = 1, userId = 5, text = 9, sentWidth = 201, relayedMaxText = 255;
static_assert(text + sentWidth == RoomChat::kSize && text + 1 == RoomChat::kMinSize);
} // namespace chat

namespace gift_send {
// The 13-byte header, then receiver, gift id and count at 13, 17 and 21.
constexpr std::size_t receiver = 13, giftId = 17, count = 21;
static_assert(receiver == RoomHeader::kSize && count + 4 == GiftSend::kSize);
} // namespace gift_send

namespace gift_notice {
// Six bytes after the gift id are skipped before the receiver's coins at 23. Bytes 27 to 30 are
// skipped before the giver's coins at 31, which end at 35.
constexpr std::size_t giver = 5, receiver = 9, giftId = 13, receiverCoins = 23, giverCoins = 31;
static_assert(giftId + 4 + 6 == receiverCoins && giverCoins + 4 == GiftNotice::kSize);
} // namespace gift_notice

// A zeroed buffer of the record's size, or of a given size for relayed chat, with the record's
// code in byte 0.
template <class Record> Bytes start(std::size_t size = Record::kSize) {
    Bytes out(size, 0);
    out[0] = static_cast<std::uint8_t>(Record::kCode);
    return out;
}

// True only for a non-empty span whose first byte is the record's code.
template <class Record> bool hasCode(ByteView b) {
    return !b.empty() && b[0] == static_cast<std::uint8_t>(Record::kCode);
}

void putHeader(std::span<std::uint8_t> out, RoomCode code, std::int32_t tableNumber, std::uint32_t userId,
               std::uint32_t connId) {
    putU8(out, header::code, static_cast<std::uint8_t>(code));
    putI32(out, header::tableNumber, tableNumber);
    putU32(out, header::userId, userId);
    putU32(out, header::connId, connId);
}

// Reads a slot from the start of b; callers make sure 32 bytes are there.
SpeakerSlot readSlot(ByteView b) {
    return SpeakerSlot{getU16(b, slot::mediaPort), getI32(b, slot::userId),
                       getShortString(b.subspan(slot::nick, slot::nickWidth))};
}

// first<kSize> needs 32 bytes from at; the static_asserts in the offset blocks keep each slot
// offset within its record.
void writeSlot(std::span<std::uint8_t> out, std::size_t at, const SpeakerSlot& s) {
    encodeInto(out.subspan(at).first<SpeakerSlot::kSize>(), s);
}

Bytes encodeChat(const RoomChat& r, std::size_t size) {
    // The text subspan runs to the end of the buffer, so size decides the room for text. 210
    // leaves 201 bytes for the client's form; the relayed size leaves one length byte plus the
    // text.
    Bytes out = start<RoomChat>(size);
    putI32(out, chat::tableNumber, r.tableNumber);
    putI32(out, chat::userId, r.userId);
    putShortString(std::span<std::uint8_t>(out).subspan(chat::text), r.text);
    return out;
}

} // namespace

// Returns the raw byte rather than a RoomCode, so codes outside the enum still reach the caller.
std::optional<std::uint8_t> roomCode(ByteView bytes) {
    if (bytes.empty()) return std::nullopt;
    return bytes[0];
}

std::size_t RoomUserList::valid() const {
    // A count of −3 gives 0 and 9 gives 6, so loops over the arrays stay within the six entries.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, 6));
}

void encodeInto(std::span<std::uint8_t, SpeakerSlot::kSize> out, const SpeakerSlot& r) {
    // Zeroes first, so bytes 2 and 3 and the nick's unused tail come out as zero.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    putU16(out, slot::mediaPort, r.mediaPort);
    putI32(out, slot::userId, r.userId);
    putShortString(out.subspan(slot::nick, slot::nickWidth), r.nickName);
}

std::optional<SpeakerSlot> decodeSpeakerSlot(ByteView bytes) {
    if (bytes.size() < SpeakerSlot::kSize) return std::nullopt;
    return readSlot(bytes);
}

Bytes encode(const RoomHeader& r) {
    Bytes out(RoomHeader::kSize, 0);
    putHeader(out, r.code, r.tableNumber, r.userId, r.connId);
    return out;
}

template <> std::optional<RoomHeader> decode<RoomHeader>(ByteView b) {
    // Any code is accepted here; only the exact 13-byte size is checked.
    if (b.size() != RoomHeader::kSize) return std::nullopt;
    return RoomHeader{static_cast<RoomCode>(getU8(b, header::code)), getI32(b, header::tableNumber),
                      getU32(b, header::userId), getU32(b, header::connId)};
}

Bytes encode(const RoomLogin& r) {
    Bytes out = start<RoomLogin>();
    putI32(out, login::tableNumber, r.tableNumber);
    putU32(out, login::userId, r.userId);
    putShortString(std::span<std::uint8_t>(out).subspan(login::password, login::passwordWidth), r.password);
    return out;
}

template <> std::optional<RoomLogin> decode<RoomLogin>(ByteView b) {
    if (b.size() != RoomLogin::kSize || !hasCode<RoomLogin>(b)) return std::nullopt;
    return RoomLogin{getI32(b, login::tableNumber), getU32(b, login::userId),
                     getShortString(b.subspan(login::password, login::passwordWidth))};
}

Bytes encode(const RoomLoginReply& r) {
    using namespace login_reply;
    Bytes out = start<RoomLoginReply>();
    std::span<std::uint8_t> s(out);
    putU8(out, result, r.result);
    putI32(out, roomUserId, r.roomUserId);
    putI32(out, coins, r.coins);
    putU32(out, connId, r.connId);
    writeSlot(s, slot1, r.speakers[0]);
    writeSlot(s, slot2, r.speakers[1]);
    encodeInto(s.subspan(gifts).first<GiftTable::kSize>(), r.gifts);
    return out;
}

template <> std::optional<RoomLoginReply> decode<RoomLoginReply>(ByteView b) {
    using namespace login_reply;
    if (b.size() != RoomLoginReply::kSize || !hasCode<RoomLoginReply>(b)) return std::nullopt;
    RoomLoginReply r;
    r.result = getU8(b, result);
    r.roomUserId = getI32(b, roomUserId);
    r.coins = getI32(b, coins);
    r.connId = getU32(b, connId);
    r.speakers = {readSlot(b.subspan(slot1)), readSlot(b.subspan(slot2))};
    // After the exact-size check, the static_asserts of this block leave exactly GiftTable::kSize
    // bytes from offset 102.
    r.gifts = *decodeGiftTable(b.subspan(gifts));
    return r;
}

Bytes encode(const RoomUserList& r) {
    using namespace user_list;
    Bytes out = start<RoomUserList>();
    putU8(out, result, r.result);
    // All six entries are written whatever count says, and count goes out as given.
    for (std::size_t i = 0; i < 6; ++i) {
        putI32(out, ids + 4 * i, r.userIds[i]);
        putShortString(std::span<std::uint8_t>(out).subspan(names + nameWidth * i, nameWidth), r.names[i]);
    }
    putI32(out, count, r.count);
    return out;
}

template <> std::optional<RoomUserList> decode<RoomUserList>(ByteView b) {
    using namespace user_list;
    if (b.size() != RoomUserList::kSize || !hasCode<RoomUserList>(b)) return std::nullopt;
    RoomUserList r;
    r.result = getU8(b, result);
    // All six entries are read even past count; valid() tells how many to use.
    for (std::size_t i = 0; i < 6; ++i) {
        r.userIds[i] = getI32(b, ids + 4 * i);
        r.names[i] = getShortString(b.subspan(names + nameWidth * i, nameWidth));
    }
    r.count = getI32(b, count);
    return r;
}

Bytes encode(const MicState& r) {
    Bytes out = start<MicState>();
    // The slots land at 5 and 37; bytes 1 to 4 stay zero from start.
    writeSlot(out, mic_state::slot1, r.speakers[0]);
    writeSlot(out, mic_state::slot2, r.speakers[1]);
    return out;
}

template <> std::optional<MicState> decode<MicState>(ByteView b) {
    if (b.size() != MicState::kSize || !hasCode<MicState>(b)) return std::nullopt;
    return MicState{{readSlot(b.subspan(mic_state::slot1)), readSlot(b.subspan(mic_state::slot2))}};
}

Bytes encode(const RoomChat& r) {
    return encodeChat(r, RoomChat::kSize);
}

Bytes encodeRelayed(const RoomChat& r) {
    // A 12-byte text gives 10 + 12 = 22 bytes; longer text is limited to 255 bytes, so at most
    // 265.
    return encodeChat(r, RoomChat::kMinSize + std::min(r.text.size(), chat::relayedMaxText));
}

template <> std::optional<RoomChat> decode<RoomChat>(ByteView b) {
    // Ten bytes must be present before the length byte at offset 9 can be read. With a length of
    // 5, the next check then asks for at least 15 bytes.
    if (b.size() < RoomChat::kMinSize || !hasCode<RoomChat>(b)) return std::nullopt;
    // The whole text must be there; a length byte claiming more marks a damaged message.
    if (b.size() < RoomChat::kMinSize + getU8(b, chat::text)) return std::nullopt;
    return RoomChat{getI32(b, chat::tableNumber), getI32(b, chat::userId),
                    getShortString(b.subspan(chat::text))};
}

Bytes encode(const GiftSend& r) {
    using namespace gift_send;
    Bytes out = start<GiftSend>();
    // start already wrote the code; putHeader writes the same code again along with table number,
    // user id and connection id.
    putHeader(out, GiftSend::kCode, r.tableNumber, r.userId, r.connId);
    putI32(out, receiver, r.receiverUserId);
    putI32(out, giftId, r.giftId);
    putI32(out, count, r.count);
    return out;
}

template <> std::optional<GiftSend> decode<GiftSend>(ByteView b) {
    using namespace gift_send;
    if (b.size() != GiftSend::kSize || !hasCode<GiftSend>(b)) return std::nullopt;
    // The first three fields are read at the header offsets, since GiftSend begins with the
    // 13-byte header.
    return GiftSend{getI32(b, header::tableNumber),
                    getU32(b, header::userId),
                    getU32(b, header::connId),
                    getI32(b, receiver),
                    getI32(b, giftId),
                    getI32(b, count)};
}

Bytes encode(const GiftNotice& r) {
    using namespace gift_notice;
    Bytes out = start<GiftNotice>();
    putI32(out, giver, r.giverUserId);
    putI32(out, receiver, r.receiverUserId);
    putI32(out, giftId, r.giftId);
    putI32(out, receiverCoins, r.receiverCoins);
    putI32(out, giverCoins, r.giverCoins);
    return out;
}

template <> std::optional<GiftNotice> decode<GiftNotice>(ByteView b) {
    using namespace gift_notice;
    // Longer notices are accepted, and only their first 35 bytes are read.
    if (b.size() < GiftNotice::kSize || !hasCode<GiftNotice>(b)) return std::nullopt;
    return GiftNotice{getI32(b, giver), getI32(b, receiver), getI32(b, giftId), getI32(b, receiverCoins),
                      getI32(b, giverCoins)};
}

} // namespace zjh
