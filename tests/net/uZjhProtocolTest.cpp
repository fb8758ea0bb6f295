/*
 * Checks the game protocol's encoders and decoders against datagrams spelled out field by field
 * with the byte builder. One literal record checks the builder itself. Each request and server
 * record is then compared both ways, short, foreign and oversized datagrams are shown to be
 * refused or read as far as their fields go, and every decoder is run on every prefix of seeded
 * random bytes.
 */
#include "net/uZjhProtocol.h"

#include "net/ByteBuilder.h"

#include <gtest/gtest.h>
#include <random>
#include <type_traits>

namespace zjh {
namespace {

using testing::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

// The anchor: one record written out byte by byte, so the builder itself is checked once.
TEST(GameRecords, HeartbeatLiteralBytes) {
    // Code 1003 is 0x3EB, stored little-endian as EB 03 00 00. The user follows lowest byte first,
    // and -2 is FE FF FF FF in two's complement.
    const Bytes expected{0xEB, 0x03, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(encode(Heartbeat{0x12345678, -2}), expected);
    EXPECT_EQ(ByteBuilder().i32(1003).i32(0x12345678).i32(-2).bytes(), expected);
}

// Every client request against the layout table, with gap bytes zero and texts cut.
TEST(GameRecords, ClientRequestsMatchTheLayout) {
    // Each text is one or more bytes longer than its field keeps: 32 bytes for the password, 16
    // for the name and 255 for the chat text.
    const std::string pw33(33, 'p'), name20(20, 'n'), text300(300, 't');
    struct Case {
        const char* what;
        Bytes actual;
        Bytes expected;
    } cases[] = {
        {"login", encode(LoginRequest{77, "secret", 13}),
         ByteBuilder().i32(1001).i32(77).text("secret", 33).zeros(3).i32(13)},
        {"login cut", encode(LoginRequest{77, pw33, 13}),
         ByteBuilder().i32(1001).i32(77).text(std::string(32, 'p'), 33).zeros(3).i32(13)},
        {"logout", encode(LogoutRequest{0xFFFFFFFF, 9}), ByteBuilder().i32(1004).i32(0xFFFFFFFF).i32(9)},
        {"ready", encode(ReadyRequest{5, 99, 14}), ByteBuilder().i32(1007).i32(5).zeros(4).i32(99).i32(14)},
        {"bet looked", encode(BetRequest{5, 14, 99, 300, true}),
         ByteBuilder().i32(1010).i32(5).i32(14).i32(99).i32(300).u8(1).zeros(3)},
        {"bet blind", encode(BetRequest{5, 14, 99, 300, false}),
         ByteBuilder().i32(1010).i32(5).i32(14).i32(99).i32(300).u8(0).zeros(3)},
        {"look", encode(LookRequest{5, 14, 99}), ByteBuilder().i32(1012).i32(5).i32(14).i32(99)},
        {"compare", encode(CompareRequest{5, 99, 42}), ByteBuilder().i32(1014).i32(5).i32(99).i32(42)},
        {"fold", encode(FoldRequest{5, 14, 99}), ByteBuilder().i32(1016).i32(5).i32(14).i32(99)},
        {"leave", encode(LeaveRequest{5, 14}), ByteBuilder().i32(1020).i32(5).i32(14)},
        {"gift", encode(GiftRequest{5, 99, 42, 3, 10}),
         ByteBuilder().i32(5003).i32(5).i32(99).i32(42).i32(3).i32(10)},
        {"chat", encode(TableChat{5, "\xD5\xC5", 99, "hi"}),
         ByteBuilder().i32(7001).i32(5).text("\xD5\xC5", 17).i32(99).text("hi", 256)},
        {"chat cut", encode(TableChat{5, name20, 99, text300}),
         ByteBuilder()
             .i32(7001)
             .i32(5)
             .text(std::string(16, 'n'), 17)
             .i32(99)
             .text(std::string(255, 't'), 256)},
    };
    // Each case is labelled so a failure names the record.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // Login request: 4 code + 4 user + 33 password + 3 gap + 4 table = 48 bytes. Chat request: 4 +
    // 4 + 17 name + 4 key + 256 text = 285 bytes.
    EXPECT_EQ(encode(LoginRequest{}).size(), 48u);
    EXPECT_EQ(encode(TableChat{}).size(), 285u);
}

// The server reads what the client sent: each request decodes back to itself.
TEST(GameRecords, ClientRequestsDecodeOnTheServerSide) {
    EXPECT_EQ(decode<LoginRequest>(encode(LoginRequest{7, "pw", 13})), (LoginRequest{7, "pw", 13}));
    EXPECT_EQ(decode<Heartbeat>(encode(Heartbeat{7, 8})), (Heartbeat{7, 8}));
    EXPECT_EQ(decode<LogoutRequest>(encode(LogoutRequest{7, 8})), (LogoutRequest{7, 8}));
    EXPECT_EQ(decode<ReadyRequest>(encode(ReadyRequest{7, 8, 9})), (ReadyRequest{7, 8, 9}));
    EXPECT_EQ(decode<BetRequest>(encode(BetRequest{7, 8, 9, 10, true})), (BetRequest{7, 8, 9, 10, true}));
    EXPECT_EQ(decode<LookRequest>(encode(LookRequest{7, 8, 9})), (LookRequest{7, 8, 9}));
    EXPECT_EQ(decode<CompareRequest>(encode(CompareRequest{7, 8, 9})), (CompareRequest{7, 8, 9}));
    EXPECT_EQ(decode<FoldRequest>(encode(FoldRequest{7, 8, 9})), (FoldRequest{7, 8, 9}));
    EXPECT_EQ(decode<LeaveRequest>(encode(LeaveRequest{7, 8})), (LeaveRequest{7, 8}));
    EXPECT_EQ(decode<GiftRequest>(encode(GiftRequest{7, 8, 9, 10, 11})), (GiftRequest{7, 8, 9, 10, 11}));
    EXPECT_EQ(decode<TableChat>(encode(TableChat{7, "me", 8, "hello"})), (TableChat{7, "me", 8, "hello"}));
    // The look and fold requests share a layout but not a code.
    EXPECT_FALSE(decode<FoldRequest>(encode(LookRequest{7, 8, 9})));
}

// A player sub-record is 134 bytes: id 4, name field 21, icon 1, coins 4, second balance 4, state
// 1, 7 gap, position 4 and 88 trailing zeros. Takes the builder by reference so callers can keep
// appending after it.
ByteBuilder& playerBytes(ByteBuilder& b, std::uint32_t id, const std::string& name, std::uint8_t icon,
                         std::int32_t coins, std::int32_t second, std::uint8_t state, std::int32_t pos) {
    return b.i32(id).text(name, 21).u8(icon).i32(coins).i32(second).u8(state).zeros(7).i32(pos).zeros(88);
}

// Layout traced: the code and player end at offset 138, and 2 gap bytes put the table key at 140.
// The gift table (4-byte count plus ten 44-byte slots) runs from 144 to 588. The result byte is at
// 588, followed by 3 gap bytes, then the ante, oneBetMax, personalMax, blindUnit and openUnit with
// their gaps, for 620 bytes in all.
TEST(GameRecords, LoginReplyBothWays) {
    ByteBuilder b;
    b.i32(1002);
    playerBytes(b, 4242, "\xC0\xEE\xCB\xC4", 7, 5000, 12, 2, 13);
    b.zeros(2).i32(-99);
    // Gift table: two offered, the rest of the ten slots empty.
    b.i32(2);
    // A gift slot is id 4, price 4, a 13-byte name field and a 23-byte second text field, 44 bytes
    // in all. The second slot fills both texts to their 12- and 22-byte limits.
    b.i32(1).i32(100).text("rose", 13).text("\xB6\xE4", 23);
    b.i32(2).i32(250).text(std::string(12, 'g'), 13).text(std::string(22, 'w'), 23);
    // The eight unused slots are all zeros.
    b.zeros(8 * 44);
    b.u8(0).zeros(3).i32(10).zeros(4).i32(400).i32(20000).zeros(4).i32(10).i32(20);
    ASSERT_EQ(b.size(), 620u);

    LoginReply r;
    r.player = {4242, "\xC0\xEE\xCB\xC4", 7, 5000, 12, 2, 13};
    r.tableKey = -99;
    r.gifts.count = 2;
    r.gifts.entries[0] = {1, 100, "rose", "\xB6\xE4"};
    r.gifts.entries[1] = {2, 250, std::string(12, 'g'), std::string(22, 'w')};
    r.result = 0;
    r.ante = 10;
    r.oneBetMax = 400;
    r.personalMax = 20000;
    r.blindUnit = 10;
    r.openUnit = 20;

    EXPECT_EQ(encode(r), b.bytes());
    // Decoding the hand-built bytes must yield the same record the encoder was given.
    const auto decoded = decode<LoginReply>(b.bytes());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, r);
    EXPECT_EQ(decoded->gifts.offered(), 2u);
}

TEST(GameRecords, GiftTableOfferedCountStaysInRange) {
    // offered() clamps the count field to the ten slots: -5 gives 0, 11 gives 10, and the largest
    // int gives 10.
    for (const auto& [count, offered] : {std::pair{-5, 0}, {0, 0}, {10, 10}, {11, 10}, {0x7FFFFFFF, 10}}) {
        GiftTable t;
        t.count = count;
        EXPECT_EQ(t.offered(), static_cast<std::size_t>(offered)) << count;
    }
}

// Six player sub-records after the code: 4 + 6 × 134 = 808 bytes. Slot 2 is empty, with id 0 and
// no name.
TEST(GameRecords, TableSnapshotHoldsSixPlayers) {
    ByteBuilder b;
    b.i32(1006);
    TableSnapshot s;
    for (int i = 0; i < 6; ++i) {
        const bool empty = i == 2;
        const std::uint32_t id = empty ? 0 : 100 + i;
        playerBytes(b, id, empty ? "" : "p" + std::to_string(i), static_cast<std::uint8_t>(i), 1000 * i, i, 0,
                    6 + i);
        s.players[i] = {
            id, empty ? "" : "p" + std::to_string(i), static_cast<std::uint8_t>(i), 1000 * i, i, 0, 6 + i};
    }
    ASSERT_EQ(b.size(), 808u);
    EXPECT_EQ(encode(s), b.bytes());
    EXPECT_EQ(decode<TableSnapshot>(b.bytes()), s);
}

TEST(GameRecords, RoundEndScoreRowsAndCardBlock) {
    ByteBuilder b;
    // The zero after the code is a field the record leaves zero; the winner's coins and the winner
    // follow it.
    b.i32(1019).i32(0).i32(8800).i32(15);
    RoundEnd r;
    r.winnerCoins = 8800;
    r.winner = 15;
    for (int i = 0; i < 6; ++i) {
        // Only the first three rows are in use: positions 12 to 14 score +300, -150 and -150. The
        // other three hold position -1 and score 0.
        const int pos = i < 3 ? 12 + i : -1;
        const int score = i < 3 ? (i == 0 ? 300 : -150) : 0;
        b.i32(pos).i32(score);
        r.rows[i] = {pos, score};
    }
    for (int s = 0; s < 6; ++s)
        for (int j = 0; j < 3; ++j) {
            b.i32(s * 3 + j);
            r.cards[s][j] = s * 3 + j;
        }
    // 16 header bytes + 6 rows × 8 + 6 × 3 cards × 4 = 136 bytes.
    ASSERT_EQ(b.size(), 136u);
    EXPECT_EQ(encode(r), b.bytes());
    EXPECT_EQ(decode<RoundEnd>(b.bytes()), r);
}

// Each case checks the encoding, and then decodes bytes whose gap fields hold nonzero junk to show
// those fields are ignored on the way in.
TEST(GameRecords, SmallServerRecordsBothWays) {
    struct Case {
        const char* what;
        Bytes encoded;
        Bytes expected;
        bool decodesBack;
    } cases[] = {
        {"left", encode(PlayerLeft{14}), ByteBuilder().i32(1005).zeros(4).i32(14),
         decode<PlayerLeft>(ByteBuilder().i32(1005).i32(-1).i32(14).bytes()) == PlayerLeft{14}},
        // The reason rides in the field older clients skip; one this client does not know reads as Left.
        {"left to sit out", encode(PlayerLeft{14, LeaveReason::SitsOut}),
         ByteBuilder().i32(1005).i32(1).i32(14),
         decode<PlayerLeft>(ByteBuilder().i32(1005).i32(6).i32(14).bytes()) == PlayerLeft{14} &&
             decode<PlayerLeft>(ByteBuilder().i32(1005).i32(5).i32(-1).bytes()) ==
                 PlayerLeft{-1, LeaveReason::NoSession}},
        {"ready", encode(PlayerReady{3}), ByteBuilder().i32(1008).zeros(4).i32(3),
         decode<PlayerReady>(ByteBuilder().i32(1008).i32(-1).i32(3).bytes()) == PlayerReady{3}},
        {"start", encode(RoundStart{17}), ByteBuilder().i32(1009).i32(17),
         decode<RoundStart>(ByteBuilder().i32(1009).i32(17).bytes()) == RoundStart{17}},
        {"bet", encode(BetMade{15, 12, 13, true, 985, 45}),
         ByteBuilder().i32(1011).zeros(4).i32(15).i32(12).i32(13).u8(1).zeros(3).i32(985).i32(45),
         decode<BetMade>(ByteBuilder()
                             .i32(1011)
                             .i32(9)
                             .i32(15)
                             .i32(12)
                             .i32(13)
                             .u8(7)
                             .u8(1)
                             .u8(2)
                             .u8(3)
                             .i32(985)
                             .i32(45)
                             .bytes()) == BetMade{15, 12, 13, true, 985, 45}},
        {"seen", encode(CardsSeen{12, {0, 25, 51}}), ByteBuilder().i32(1013).i32(12).i32(0).i32(25).i32(51),
         decode<CardsSeen>(ByteBuilder().i32(1013).i32(12).i32(0).i32(25).i32(51).bytes()) ==
             CardsSeen{12, {0, 25, 51}}},
        {"compare", encode(CompareResult{12, 13, 13, 14, 700, 900, 40}),
         ByteBuilder().i32(1015).i32(12).i32(13).i32(13).i32(14).i32(700).i32(900).i32(40),
         decode<CompareResult>(
             ByteBuilder().i32(1015).i32(12).i32(13).i32(13).i32(14).i32(700).i32(900).i32(40).bytes()) ==
             CompareResult{12, 13, 13, 14, 700, 900, 40}},
        {"folded", encode(PlayerFolded{12, 13}), ByteBuilder().i32(1017).i32(12).i32(13),
         decode<PlayerFolded>(ByteBuilder().i32(1017).i32(12).i32(13).bytes()) == PlayerFolded{12, 13}},
        {"ack", encode(GiftAck{}), ByteBuilder().i32(5004),
         decode<GiftAck>(ByteBuilder().i32(5004).bytes()).has_value()},
        {"given", encode(GiftGiven{1, 2, 3, 4, 5, 6, 7, 8}),
         ByteBuilder().i32(5005).i32(1).i32(2).i32(3).i32(4).zeros(2).i32(5).i32(6).i32(7).i32(8).zeros(8),
         decode<GiftGiven>(ByteBuilder()
                               .i32(5005)
                               .i32(1)
                               .i32(2)
                               .i32(3)
                               .i32(4)
                               .u8(9)
                               .u8(9)
                               .i32(5)
                               .i32(6)
                               .i32(7)
                               .i32(8)
                               .zeros(8)
                               .bytes()) == GiftGiven{1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.encoded, c.expected) << c.what;
        EXPECT_TRUE(c.decodesBack) << c.what;
    }
}

// The relayed form stops after the text's length byte and its bytes instead of padding to 256. An
// empty text gives 4 + 4 + 17 + 4 + 1 = 30 bytes, and 400 bytes of text are cut to 255, giving 285
// bytes. The decoder takes this short form as well.
TEST(GameRecords, RelayedTableChatCarriesOnlyTheText) {
    const Bytes expected = ByteBuilder().i32(7001).i32(5).text("bob", 17).i32(99).u8(2).u8('h').u8('i');
    EXPECT_EQ(encodeRelayed(TableChat{5, "bob", 99, "hi"}), expected);
    EXPECT_EQ(decode<TableChat>(expected), (TableChat{5, "bob", 99, "hi"}));
    EXPECT_EQ(encodeRelayed(TableChat{5, "bob", 99, std::string(400, 'x')}).size(), 285u);
    EXPECT_EQ(encodeRelayed(TableChat{5, "bob", 99, ""}).size(), 30u);
}

// Records too short for their fields, with another code, or damaged, are refused.
TEST(GameRecords, DecodersRefuseShortOrForeignDatagrams) {
    // Takes its bytes by value, so each call truncates a copy and leaves the original intact.
    auto cut = [](Bytes b, std::size_t n) {
        b.resize(n);
        return b;
    };
    // A code needs four bytes; E9 03 00 00 reads as 1001.
    EXPECT_FALSE(gameCode(Bytes{1, 2, 3}));
    EXPECT_EQ(gameCode(Bytes{0xE9, 0x03, 0, 0}), 1001);

    const Bytes reply = encode(LoginReply{});
    // Each cut leaves exactly one byte fewer than the record's size, such as 619 of 620.
    EXPECT_FALSE(decode<LoginReply>(cut(reply, 619)));
    EXPECT_FALSE(decode<TableSnapshot>(cut(encode(TableSnapshot{}), 807)));
    EXPECT_FALSE(decode<RoundEnd>(cut(encode(RoundEnd{}), 135)));
    EXPECT_FALSE(decode<BetMade>(cut(encode(BetMade{}), 31)));
    EXPECT_FALSE(decode<CompareResult>(cut(encode(CompareResult{}), 31)));
    EXPECT_FALSE(decode<CardsSeen>(cut(encode(CardsSeen{}), 19)));
    EXPECT_FALSE(decode<PlayerFolded>(cut(encode(PlayerFolded{}), 11)));
    EXPECT_FALSE(decode<RoundStart>(cut(encode(RoundStart{}), 7)));
    EXPECT_FALSE(decode<LoginRequest>(cut(encode(LoginRequest{}), 47)));
    // BetMade and CompareResult are both 32 bytes, so only the code refuses this.
    EXPECT_FALSE(decode<BetMade>(encode(CompareResult{}))); // same size, another code

    // Longer records are read as far as the fields go, except the gift notice.
    Bytes longer = encode(BetMade{1, 2, 3, false, 4, 5});
    // 32 bytes grow to 64 with 0xAA filler, and the extra bytes are ignored.
    longer.resize(64, 0xAA);
    EXPECT_EQ(decode<BetMade>(longer), (BetMade{1, 2, 3, false, 4, 5}));
    // The gift notice needs exactly its 46 bytes: 45 and 47 are both refused.
    Bytes given = encode(GiftGiven{});
    EXPECT_TRUE(decode<GiftGiven>(given));
    EXPECT_FALSE(decode<GiftGiven>(cut(given, 45)));
    given.push_back(0);
    EXPECT_FALSE(decode<GiftGiven>(given));

    // Chat: the text must all be there.
    Bytes chat = encodeRelayed(TableChat{5, "bob", 99, "hello"});
    EXPECT_TRUE(decode<TableChat>(chat));
    EXPECT_FALSE(decode<TableChat>(cut(chat, chat.size() - 1)));
    // Cut to 29 bytes, even the length byte is gone.
    EXPECT_FALSE(decode<TableChat>(cut(chat, 29)));
    chat[29] = 255; // claims far more than the datagram holds
    EXPECT_FALSE(decode<TableChat>(chat));
}

// Any bytes at all: every prefix of a noise datagram carrying the record's code is read exactly
// when it is long enough, and never past its end (the sanitizer build sees any stray read).
template <class Record> void expectLengthRule(const Bytes& noise) {
    // Takes the first 1000 noise bytes, so the noise must hold at least that many. The record's
    // code is written little-endian over the first four.
    Bytes b(noise.begin(), noise.begin() + 1000);
    const auto code = static_cast<std::uint32_t>(Record::kCode);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(code >> (8 * i));
    for (std::size_t n = 0; n <= b.size(); ++n) {
        const Bytes prefix(b.begin(), b.begin() + n); // exactly n bytes, so the end is visible
        bool fits = n >= Record::kSize;
        // The gift notice accepts only its exact size, and the chat accepts its 30-byte header
        // plus the length that byte 29 claims.
        if constexpr (std::is_same_v<Record, GiftGiven>) fits = n == Record::kSize;
        if constexpr (std::is_same_v<Record, TableChat>) fits = n >= 30 && n >= 30u + b[29];
        EXPECT_EQ(decode<Record>(prefix).has_value(), fits) << n;
    }
    EXPECT_FALSE(decode<Record>(std::span(noise).subspan(4))); // no planted code
}

TEST(GameRecords, DecodersAreSafeOnNoise) {
    // A fixed seed gives the same noise on every run, so a failure repeats.
    std::mt19937 rng(7);
    Bytes noise(64 * 1024);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    // With 40 at byte 29, a chat prefix decodes only from 30 + 40 = 70 bytes on.
    noise[29] = 40; // a chat length byte that fits in some prefixes and not in others
    expectLengthRule<LoginRequest>(noise);
    expectLengthRule<Heartbeat>(noise);
    expectLengthRule<LogoutRequest>(noise);
    expectLengthRule<ReadyRequest>(noise);
    expectLengthRule<BetRequest>(noise);
    expectLengthRule<LookRequest>(noise);
    expectLengthRule<CompareRequest>(noise);
    expectLengthRule<FoldRequest>(noise);
    expectLengthRule<LeaveRequest>(noise);
    expectLengthRule<GiftRequest>(noise);
    expectLengthRule<TableChat>(noise);
    expectLengthRule<LoginReply>(noise);
    expectLengthRule<PlayerLeft>(noise);
    expectLengthRule<TableSnapshot>(noise);
    expectLengthRule<PlayerReady>(noise);
    expectLengthRule<RoundStart>(noise);
    expectLengthRule<BetMade>(noise);
    expectLengthRule<CardsSeen>(noise);
    expectLengthRule<CompareResult>(noise);
    expectLengthRule<PlayerFolded>(noise);
    expectLengthRule<RoundEnd>(noise);
    expectLengthRule<GiftAck>(noise);
    expectLengthRule<GiftGiven>(noise);
    // A player record is 134 bytes and a gift table 444, so one byte short refuses each.
    EXPECT_FALSE(decodePlayerRecord(std::span(noise).first(133)));
    EXPECT_FALSE(decodeGiftTable(std::span(noise).first(443)));
    EXPECT_TRUE(decodeGiftTable(noise)); // a sub-record has no code: any 444 bytes are a table
}

} // namespace
} // namespace zjh
