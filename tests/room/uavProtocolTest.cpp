/*
 * Checks the byte layout of each room-protocol record in both directions: what encode produces for
 * the client's messages, what decode accepts from the service, and the exact lengths that decode
 * demands. Integers go out little-endian and text sits in fixed, zero-padded fields, with chat
 * relayed by the service as one length byte followed by the text. ByteBuilder spells out each
 * expected layout field by field, so a change to a record's size or field order shows up here as a
 * byte mismatch. A last test feeds every prefix of seeded random bytes to each decoder to check
 * that it accepts only the right length.
 */
#include "room/uavProtocol.h"

#include "net/ByteBuilder.h"

#include <gtest/gtest.h>
#include <random>

namespace zjh {
namespace {

using testing::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

TEST(RoomRecords, ClientMessagesMatchTheLayout) {
    // The same header written out by hand: code 4, then 7 as 07 00 00 00 and 12345 = 0x3039 as 39
    // 30 00 00, which shows the integers are little-endian, and 0xFFFFFFFF as four FF bytes; 1 + 4
    // + 4 + 4 = 13 bytes.
    const Bytes keepAliveLiteral{4, 0x07, 0, 0, 0, 0x39, 0x30, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // Each case pairs what encode produced with the bytes expected; `what` names the case in a
    // failure.
    struct Case {
        const char* what;
        Bytes actual;
        Bytes expected;
    } cases[] = {
        {"keep-alive", encode(RoomHeader{RoomCode::KeepAlive, 7, 12345, 0xFFFFFFFF}), keepAliveLiteral},
        {"logout", encode(RoomHeader{RoomCode::Logout, 7, 12345, 88}),
         ByteBuilder().u8(3).i32(7).i32(12345).i32(88)},
        {"mic up", encode(RoomHeader{RoomCode::MicUp, 7, 12345, 0}),
         ByteBuilder().u8(11).i32(7).i32(12345).i32(0)},
        {"mic down", encode(RoomHeader{RoomCode::MicDown, 7, 12345, 0}),
         ByteBuilder().u8(12).i32(7).i32(12345).i32(0)},
        {"login", encode(RoomLogin{7, 12345, "pw"}), ByteBuilder().u8(1).i32(7).i32(12345).text("pw", 17)},
        {"login cut", encode(RoomLogin{7, 12345, std::string(17, 'x')}),
         ByteBuilder().u8(1).i32(7).i32(12345).text(std::string(16, 'x'), 17)},
        {"chat", encode(RoomChat{7, 12345, "hi"}), ByteBuilder().u8(22).i32(7).i32(12345).text("hi", 201)},
        // Cut at 200 bytes even inside the double-byte character that straddles the end.
        {"chat cut", encode(RoomChat{7, 12345, std::string(199, 'a') + "\xC4\xE3"}),
         ByteBuilder().u8(22).i32(7).i32(12345).text(std::string(199, 'a') + "\xC4", 201)},
        {"gift", encode(GiftSend{7, 12345, 88, 42, 3, 1}),
         ByteBuilder().u8(31).i32(7).i32(12345).i32(88).i32(42).i32(3).i32(1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // A default GiftSend sends one gift, not zero.
    EXPECT_EQ(GiftSend{}.count, 1);
}

TEST(RoomRecords, ClientMessagesDecodeOnTheServiceSide) {
    // Round trips: each client record read back through decode equals the value it was encoded
    // from.
    EXPECT_EQ(decode<RoomHeader>(encode(RoomHeader{RoomCode::MicUp, 7, 8, 9})),
              (RoomHeader{RoomCode::MicUp, 7, 8, 9}));
    EXPECT_EQ(decode<RoomLogin>(encode(RoomLogin{7, 8, "pw"})), (RoomLogin{7, 8, "pw"}));
    EXPECT_EQ(decode<RoomChat>(encode(RoomChat{7, 8, "hello"})), (RoomChat{7, 8, "hello"}));
    EXPECT_EQ(decode<GiftSend>(encode(GiftSend{7, 8, 9, 10, 11, 1})), (GiftSend{7, 8, 9, 10, 11, 1}));
    EXPECT_FALSE(decode<RoomHeader>(encode(GiftSend{}))); // the header alone is exactly 13 bytes
}

// Writes one speaker slot, 32 bytes in all: the port as u16, 2 padding bytes, the id, and the
// nickname in a 24-byte field.
ByteBuilder& slotBytes(ByteBuilder& b, std::uint16_t port, std::int32_t id, const std::string& nick) {
    return b.u16(port).zeros(2).i32(id).text(nick, 24);
}

TEST(RoomRecords, LoginReplyBothWays) {
    ByteBuilder b;
    // Byte count: 1 + 4 + 1 + 4 + 20 + 4 + 4 = 38 for the head, 2 × 32 = 64 for the slots, then 4
    // for the gift count and 10 entries of 4 + 4 + 13 + 23 = 44 bytes, that is 440, which makes
    // 546.
    b.u8(2).zeros(4).u8(0).i32(-3).zeros(20).i32(9000).i32(0xABCDEF01);
    // A 23-byte nickname fills the 24-byte field but for its last zero byte.
    slotBytes(b, 40001, 555, std::string(23, 'z'));
    slotBytes(b, 40002, 0, "");
    b.i32(1).i32(9).i32(50).text("\xCF\xCA\xBB\xA8", 13).text("\xB6\xE4", 23).zeros(9 * 44);
    ASSERT_EQ(b.size(), 546u);

    RoomLoginReply r;
    r.roomUserId = -3;
    r.coins = 9000;
    r.connId = 0xABCDEF01;
    r.speakers = {SpeakerSlot{40001, 555, std::string(23, 'z')}, SpeakerSlot{40002, 0, ""}};
    r.gifts.count = 1;
    r.gifts.entries[0] = {9, 50, "\xCF\xCA\xBB\xA8", "\xB6\xE4"};
    EXPECT_EQ(encode(r), b.bytes());
    EXPECT_EQ(decode<RoomLoginReply>(b.bytes()), r);
}

TEST(RoomRecords, UserListMicStateNoticeAndRelayedChat) {
    ByteBuilder list;
    // The user list is 6 bytes of head, then 6 ids of 4 bytes and 6 names of 17 bytes, then the
    // count: 6 + 24 + 102 + 4 = 136. Unused slots hold id 0 and an empty name.
    list.u8(5).zeros(4).u8(1);
    RoomUserList l;
    l.result = 1;
    l.count = 2;
    for (int i = 0; i < 6; ++i) {
        list.i32(i < 2 ? 100 + i : 0);
        l.userIds[i] = i < 2 ? 100 + i : 0;
    }
    for (int i = 0; i < 6; ++i) {
        l.names[i] = i < 2 ? "u" + std::to_string(i) : "";
        list.text(l.names[i], 17);
    }
    list.i32(2);
    ASSERT_EQ(list.size(), 136u);
    EXPECT_EQ(encode(l), list.bytes());
    EXPECT_EQ(decode<RoomUserList>(list.bytes()), l);

    ByteBuilder mic;
    // The mic state is 1 + 4 + 2 × 32 = 69 bytes.
    mic.u8(13).zeros(4);
    slotBytes(mic, 1, 2, "a");
    slotBytes(mic, 3, 4, "b");
    const MicState m{{SpeakerSlot{1, 2, "a"}, SpeakerSlot{3, 4, "b"}}};
    EXPECT_EQ(encode(m), mic.bytes());
    EXPECT_EQ(decode<MicState>(mic.bytes()), m);

    const Bytes notice =
        ByteBuilder().u8(33).zeros(4).i32(1).i32(2).i32(3).zeros(6).i32(400).zeros(4).i32(500);
    EXPECT_EQ(encode(GiftNotice{1, 2, 3, 400, 500}), notice);
    Bytes noticeLonger = notice;
    noticeLonger.resize(60, 0xEE);
    EXPECT_EQ(decode<GiftNotice>(noticeLonger), (GiftNotice{1, 2, 3, 400, 500}));

    // The service's chat has no fixed 201-byte field: after the two integers comes one length
    // byte, here 3, and then just that many bytes.
    const Bytes relayed = ByteBuilder().u8(22).i32(7).i32(-1).u8(3).u8('a').u8('b').u8('c');
    EXPECT_EQ(encodeRelayed(RoomChat{7, -1, "abc"}), relayed);
    EXPECT_EQ(decode<RoomChat>(relayed), (RoomChat{7, -1, "abc"}));
    // An empty line from the service: the refusal of the player's own line.
    EXPECT_EQ(decode<RoomChat>(ByteBuilder().u8(22).zeros(4).i32(12).u8(0).bytes()), (RoomChat{0, 12, ""}));
}

TEST(RoomRecords, CountsStayInRange) {
    // valid() clamps count to the six slots: negative or zero gives 0, and anything above 6 gives
    // 6.
    for (const auto& [count, valid] : {std::pair{-1, 0}, {0, 0}, {4, 4}, {6, 6}, {7, 6}}) {
        RoomUserList l;
        l.count = count;
        EXPECT_EQ(l.valid(), static_cast<std::size_t>(valid)) << count;
    }
}

// Exact lengths: one byte more or less is refused, and so is another code of the same length.
TEST(RoomRecords, LengthRules) {
    auto resized = [](Bytes b, std::size_t n) {
        b.resize(n);
        return b;
    };
    // These sizes are 546, 136 and 69 bytes; decode takes only that exact size, so one byte fewer
    // or more is refused.
    const Bytes reply = encode(RoomLoginReply{}), list = encode(RoomUserList{}), mic = encode(MicState{});
    EXPECT_FALSE(decode<RoomLoginReply>(resized(reply, 545)));
    EXPECT_FALSE(decode<RoomLoginReply>(resized(reply, 547)));
    EXPECT_FALSE(decode<RoomUserList>(resized(list, 135)));
    EXPECT_FALSE(decode<RoomUserList>(resized(list, 137)));
    EXPECT_FALSE(decode<MicState>(resized(mic, 68)));
    EXPECT_FALSE(decode<MicState>(resized(mic, 70)));
    EXPECT_FALSE(decode<GiftNotice>(resized(encode(GiftNotice{}), 34)));
    EXPECT_FALSE(decode<RoomLogin>(resized(encode(RoomLogin{}), 25)));
    EXPECT_FALSE(decode<GiftSend>(resized(encode(GiftSend{}), 24)));
    Bytes other = mic;
    // The user list's code on a 69-byte record: decode checks the first byte as well as the
    // length.
    other[0] = 5;
    EXPECT_FALSE(decode<MicState>(other));

    EXPECT_FALSE(roomCode(Bytes{}));
    // roomCode reads the first byte and needs only that one; it gives nothing for an empty buffer.
    EXPECT_EQ(roomCode(Bytes{13}), 13);
    EXPECT_FALSE(decode<RoomChat>(Bytes{22}));
    EXPECT_FALSE(decode<RoomChat>(ByteBuilder().u8(22).zeros(8).u8(5).u8('a').bytes())); // claims 5, holds 1
    EXPECT_FALSE(decode<RoomChat>(ByteBuilder().u8(22).zeros(8).bytes()));               // no length byte
}

// Every prefix of noise carrying each code: read only at the right length, never past the end.
TEST(RoomRecords, DecodersAreSafeOnNoise) {
    std::mt19937 rng(11);
    Bytes noise(64 * 1024);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    noise[0] = 200; // no code of the room protocol
    noise[9] = 30;  // a chat length byte that some prefixes hold and others do not
    auto check = [&](auto tag, std::uint8_t code, auto accepts) {
        using Record = typename decltype(tag)::type;
        // 700 bytes is more than the longest fixed record (546 bytes), so each decoder sees its
        // exact length and lengths on both sides of it.
        Bytes b(noise.begin(), noise.begin() + 700);
        b[0] = code;
        for (std::size_t n = 0; n <= b.size(); ++n) {
            const Bytes prefix(b.begin(), b.begin() + n);
            EXPECT_EQ(decode<Record>(prefix).has_value(), accepts(n)) << int(code) << " at " << n;
        }
    };
    check(std::type_identity<RoomLogin>{}, 1, [](std::size_t n) { return n == 26; });
    check(std::type_identity<RoomLoginReply>{}, 2, [](std::size_t n) { return n == 546; });
    check(std::type_identity<RoomUserList>{}, 5, [](std::size_t n) { return n == 136; });
    check(std::type_identity<MicState>{}, 13, [](std::size_t n) { return n == 69; });
    // A relayed chat needs the 10 bytes up to and including the length byte, plus the 30 that
    // noise[9] announces: 40. Any prefix of 40 bytes or more is accepted.
    check(std::type_identity<RoomChat>{}, 22, [](std::size_t n) { return n >= 40; });
    check(std::type_identity<GiftSend>{}, 31, [](std::size_t n) { return n == 25; });
    check(std::type_identity<GiftNotice>{}, 33, [](std::size_t n) { return n >= 35; });
    check(std::type_identity<RoomHeader>{}, 4, [](std::size_t n) { return n == 13; });
    EXPECT_FALSE(decode<GiftNotice>(noise)); // 64 KiB of noise with a foreign first byte
    // A speaker slot is 32 bytes, so 31 is refused.
    EXPECT_FALSE(decodeSpeakerSlot(std::span(noise).first(31)));
}

} // namespace
} // namespace zjh
