/*
 * Builds room-service datagrams by hand with ByteBuilder. Each builder writes a one-byte record
 * code, then a four-byte zero field, then the record's fields in layout order, using fixed-width
 * text fields and zero runs for padding. Slot and Gift hold the repeated sub-records, which
 * AddSlot and the gift loop write. Every builder returns the finished bytes, ready to hand to the
 * code under test.
 */
#pragma once
// Datagrams of the room service, built field by field from the record layouts alone, so that a
// wrong offset in the code under test cannot hide behind the same mistake here.
#include "net/ByteBuilder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zjh::testing {

struct Slot {
    std::uint16_t port = 0;
    std::int32_t user = 0;
    std::string nick;
};

struct Gift {
    std::int32_t id = 0;
    std::int32_t price = 0;
    std::string name;
};

// Port, two zero bytes, user id, then the nick in a text field of width 24. It returns the
// builder, so MicStateRecord can return the second slot's result directly.
inline ByteBuilder& AddSlot(ByteBuilder& b, const Slot& s) {
    return b.u16(s.port).u16(0).i32(s.user).text(s.nick, 24);
}

inline std::vector<std::uint8_t> LoginReply(std::int32_t ownId, std::int32_t coins, std::uint32_t connId,
                                            const Slot& s1, const Slot& s2, std::int64_t giftCount,
                                            const std::vector<Gift>& gifts, std::uint8_t result = 0) {
    ByteBuilder b;
    b.u8(2).i32(0).u8(result).i32(ownId).zeros(20).i32(coins).i32(connId);
    AddSlot(b, s1);
    AddSlot(b, s2);
    b.i32(giftCount);
    // Exactly ten gift entries are written whatever gifts holds. Absent entries are zero id, zero
    // price and empty names, and entries past the tenth are ignored. giftCount is written
    // separately, so it may disagree with the list.
    for (std::size_t i = 0; i < 10; ++i) {
        const Gift g = i < gifts.size() ? gifts[i] : Gift{};
        b.i32(g.id).i32(g.price).text(g.name, 13).text("", 23);
    }
    return b;
}

inline std::vector<std::uint8_t> UserList(const std::vector<std::pair<std::int32_t, std::string>>& users,
                                          std::int32_t count, std::uint8_t result = 0) {
    ByteBuilder b;
    b.u8(5).i32(0).u8(result);
    // All six ids come first, then all six 17-wide names, not interleaved. Missing users are id 0
    // and an empty name, and count follows after the names, independent of users.
    for (std::size_t i = 0; i < 6; ++i)
        b.i32(i < users.size() ? users[i].first : 0);
    for (std::size_t i = 0; i < 6; ++i)
        b.text(i < users.size() ? users[i].second : "", 17);
    return b.i32(count);
}

inline std::vector<std::uint8_t> MicStateRecord(const Slot& s1, const Slot& s2) {
    ByteBuilder b;
    b.u8(13).i32(0);
    AddSlot(b, s1);
    return AddSlot(b, s2);
}

inline std::vector<std::uint8_t> Chat(std::int32_t sender, const std::string& text) {
    ByteBuilder b;
    // The length goes in a single byte ahead of the raw characters, and no terminator or padding
    // follows them.
    b.u8(22).i32(0).i32(sender).u8(static_cast<std::uint8_t>(text.size()));
    for (const char c : text)
        b.u8(static_cast<std::uint8_t>(c));
    return b;
}

inline std::vector<std::uint8_t> GiftNoticeRecord(std::int32_t giver, std::int32_t receiver,
                                                  std::int32_t gift, std::int32_t receiverCoins,
                                                  std::int32_t giverCoins) {
    // Six zero bytes separate the gift id from the receiver's coins, and four more separate those
    // from the giver's coins.
    return ByteBuilder()
        .u8(33)
        .i32(0)
        .i32(giver)
        .i32(receiver)
        .i32(gift)
        .zeros(6)
        .i32(receiverCoins)
        .zeros(4)
        .i32(giverCoins);
}

} // namespace zjh::testing
