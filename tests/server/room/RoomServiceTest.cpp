/*
 * Tests the room service by feeding it encoded datagrams through OnDatagram and checking what it
 * writes to a capturing endpoint. The fixture builds an in-memory account store with four
 * accounts, a room service on a fixed port and three clients, then ticks the service at time zero
 * so that later ticks measure silence from there. Helpers log in, send headers, chat lines and
 * gifts, and read little-endian fields at fixed offsets; Login keeps the connection id from the
 * reply so that later requests carry it. Each test drains the endpoint with Take before the step
 * it checks, so counts and receiver lists cover only that step.
 */
#include "server/room/RoomService.h"

#include "room/uavProtocol.h"
#include "server/CapturingEndpoint.h"
#include "server/core/DeferringEndpoint.h"
#include "server/core/GiftCatalogue.h"
#include "server/core/Log.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kLocal = 16777343; // 127.0.0.1
constexpr std::uint16_t kRoomPort = 46101;

using Sent = test::SentDatagram;
using FakeEndpoint = test::CapturingEndpoint;

// Reads a little-endian signed 32-bit value at offset at. b.at throws when the four bytes run past
// the end, which fails the test instead of reading beyond the buffer. For example, bytes 0x11,
// 0x27, 0, 0 give 0x2711 = 10001.
std::int32_t I32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
                                     static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
// Writes v as four little-endian bytes, lowest first; the unsigned cast makes the shifts well
// defined for negative values.
void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
// Writes a length-prefixed string: one length byte, then the raw bytes with no terminator.
void PutText(Bytes& b, std::size_t at, std::string_view text) {
    b.at(at) = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at) + 1);
}

// connId stays zero until Login fills it in from the login reply.
struct Client {
    std::uint32_t userId = 0;
    std::string password;
    std::uint16_t port = 0;
    std::uint32_t connId = 0;
};

const std::string kXiaoMing = "\xD0\xA1\xC3\xF7"; // 小明 in GBK

class RoomServiceTest : public ::testing::Test {
protected:
    // The fourth account has a single coin, so it cannot pay for any gift. Tick(0) starts the
    // service clock at zero, so heartbeat timeouts in later tests count from there.
    RoomServiceTest() {
        SetLogEnabled(false);
        accounts.Add(10001, "alice", "pa", 1, 5000);
        accounts.Add(10002, "小明", "pb", 2, 5000);
        accounts.Add(10003, "carol", "pc", 3, 5000);
        accounts.Add(10004, "poor", "pd", 4, 1);
        room.Tick(0, out);
    }

    // Takes the first datagram sent after the login as the reply: it must go to the client's port,
    // be 546 bytes long, and carry the connection id at offset 34. An ASSERT in a void helper only
    // returns from the helper, so after a failed login the test goes on with the old connId.
    void Login(Client& c, std::int32_t table = 1) {
        const std::size_t before = out.sent.size();
        room.OnDatagram(kLocal, c.port, encode(RoomLogin{table, c.userId, c.password}), out);
        ASSERT_GT(out.sent.size(), before);
        const Sent& reply = out.sent[before];
        ASSERT_EQ(reply.port, c.port);
        ASSERT_EQ(reply.bytes.size(), 546u);
        c.connId = static_cast<std::uint32_t>(I32(reply.bytes, 34));
    }
    // Sends a bare header with the client's id and connection id; the table defaults to 1, like
    // Login's.
    void Header(const Client& c, RoomCode code, std::int32_t table = 1) {
        room.OnDatagram(kLocal, c.port, encode(RoomHeader{code, table, c.userId, c.connId}), out);
    }
    // Always for table 1, with the client's user id as the sender field.
    void Chat(const Client& c, std::string text) {
        room.OnDatagram(kLocal, c.port,
                        encode(RoomChat{1, static_cast<std::int32_t>(c.userId), std::move(text)}), out);
    }
    // Sends a gift for table 1 with the client's connection id, which the service checks (see the
    // forged-datagram test).
    void Gift(const Client& c, std::int32_t receiver, std::int32_t gift) {
        room.OnDatagram(kLocal, c.port, encode(GiftSend{1, c.userId, c.connId, receiver, gift, 1}), out);
    }
    // The ports that received exactly `bytes`, in sending order.
    static std::vector<std::uint16_t> Receivers(const std::vector<Sent>& sent, const Bytes& bytes) {
        std::vector<std::uint16_t> ports;
        for (const auto& s : sent) {
            if (s.bytes == bytes) ports.push_back(s.port);
        }
        return ports;
    }
    // Builds the expected 69-byte microphone record with code 13. Each slot has its media port
    // (room port plus 1 or plus 2) at 5 or 37, the holder's id at 9 or 41, and a length-prefixed
    // name at 13 or 45. A free slot has id 0 and an empty name, and bytes 1 to 4 stay zero.
    static Bytes MicBytes(std::int32_t first, std::string_view firstName, std::int32_t second,
                          std::string_view secondName) {
        Bytes b(69, 0);
        b[0] = 13;
        b[5] = (kRoomPort + 1) & 0xFF;
        b[6] = (kRoomPort + 1) >> 8;
        PutI32(b, 9, first);
        PutText(b, 13, firstName);
        b[37] = (kRoomPort + 2) & 0xFF;
        b[38] = (kRoomPort + 2) >> 8;
        PutI32(b, 41, second);
        PutText(b, 45, secondName);
        return b;
    }

    // Members are initialised in declaration order, so accounts and settings exist before room is
    // built from them.
    Accounts accounts{":memory:", Accounts::HashCost::Minimal};
    Settings settings;
    RoomService room{accounts, settings, kRoomPort};
    FakeEndpoint out;
    Client a{10001, "pa", 5001};
    Client b{10002, "pb", 5002};
    Client c{10003, "pc", 5003};
};

// Reply layout: code 2 at 0, result 0 at 5, id at 6, coins at 30, connection id at 34, slots at 38
// and 70, gift count at 102. The ten 44-byte entries from 106 end at 106 + 440 = 546, the whole
// reply.
TEST_F(RoomServiceTest, LoginReplyCarriesIdCoinsConnIdSlotsAndGifts) {
    Login(a);
    const auto sent = out.Take();
    ASSERT_EQ(sent.size(), 2u); // the reply, then the member list
    EXPECT_EQ(sent[0].port, a.port);
    const Bytes& r = sent[0].bytes;
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[5], 0);
    EXPECT_EQ(I32(r, 6), 10001);
    EXPECT_EQ(I32(r, 30), 5000);
    EXPECT_NE(a.connId, 0u);
    // Both speaker slots free, each with its media port.
    EXPECT_EQ(r[38] | r[39] << 8, kRoomPort + 1);
    EXPECT_EQ(I32(r, 42), 0);
    EXPECT_EQ(r[70] | r[71] << 8, kRoomPort + 2);
    EXPECT_EQ(I32(r, 74), 0);
    // The catalogue: ten gifts, each entry 44 bytes from offset 106.
    EXPECT_EQ(I32(r, 102), 10);
    for (std::size_t i = 0; i < 10; ++i) {
        const std::size_t at = 106 + 44 * i;
        const GiftItem& g = settings.Gifts[i];
        EXPECT_EQ(I32(r, at), g.Id);
        EXPECT_EQ(I32(r, at + 4), g.Price);
        // Within an entry, the name's length byte is at +8 and its text starts at +9; the word's
        // length byte is at +21 and its text starts at +22.
        EXPECT_EQ(std::string(r.begin() + at + 9, r.begin() + at + 9 + r[at + 8]), g.Name);
        EXPECT_EQ(std::string(r.begin() + at + 22, r.begin() + at + 22 + r[at + 21]), g.Word);
    }

    // A second login gets another connection id, and the member list goes to both, byte for byte.
    Login(b);
    auto second = out.Take();
    EXPECT_NE(b.connId, a.connId);
    // Expected member list: 136 bytes with code 5, ids four bytes apart from 6, names as
    // length-prefixed fields 17 bytes apart from 30, and the member count at 132.
    Bytes list(136, 0);
    list[0] = 5;
    PutI32(list, 6, 10001);
    PutI32(list, 10, 10002);
    PutText(list, 30, "alice");
    PutText(list, 47, kXiaoMing);
    PutI32(list, 132, 2);
    // The second client's login reply plus one member list to each member. Receivers keeps the
    // sending order, so the earlier member must get the list first.
    ASSERT_EQ(second.size(), 3u);
    for (auto& s : second)
        std::fill(s.bytes.begin() + 1, s.bytes.begin() + 5, 0); // bytes nobody reads
    EXPECT_EQ(Receivers(second, list), (std::vector<std::uint16_t>{a.port, b.port}));
}

// Port 6000 belongs to no member, so each refusal must go there and nowhere else.
TEST_F(RoomServiceTest, RefusedLoginsAnswerOnlyTheSender) {
    struct Case {
        const char* what;
        RoomLogin login;
    } cases[] = {
        {"wrong password", {1, 10001, "nope"}},
        {"unknown user", {1, 999, "pa"}},
    };
    Login(b);
    out.Take();
    std::int64_t now = 0;
    for (const auto& c : cases) {
        // A second apart, within the budget of replies to one source.
        room.Tick(now += 1000, out);
        room.OnDatagram(kLocal, 6000, encode(c.login), out);
        const auto sent = out.Take();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].port, 6000) << c.what;
        // Every refusal is the same record: result 1 and the gift table, nothing else.
        RoomLoginReply refusal;
        refusal.result = 1;
        refusal.gifts = MakeGiftTable(settings);
        EXPECT_EQ(sent[0].bytes, encode(refusal)) << c.what;
        // The refusals do not disturb the one member already logged in.
        EXPECT_EQ(room.MemberCount(), 1u) << c.what;
    }
}

TEST_F(RoomServiceTest, ARefusedLoginFloodIsAnsweredOnlyWithinTheBudgetOfRepliesToStrangers) {
    // A hundred refusals from one source with no tick in between: only RepliesPerSource are
    // answered, each a full 546-byte login reply.
    for (int i = 0; i < 100; ++i)
        room.OnDatagram(kLocal, 6000, encode(RoomLogin{1, 10001, "nope"}), out);
    const auto sent = out.Take();
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(settings.RepliesPerSource));
    for (const auto& s : sent)
        EXPECT_EQ(s.bytes.size(), 546u);
}

TEST_F(RoomServiceTest, EveryTableNumberTheClientMaySendFindsTheRoomOfItsTable) {
    // Not seated by the game service (yet): positions below 6 and beyond the last table are
    // seated at table 1 there, so their table numbers join room 1.
    for (const std::int32_t says : {0, -1, settings.Tables + 1, 4}) {
        Client m{10001, "pa", 5001};
        Login(m, says);
        EXPECT_EQ(room.RoomOf(10001), says == 4 ? 4 : 1) << says;
        // The member's requests carry the number the client derived, and they are accepted.
        out.Take();
        room.OnDatagram(kLocal, m.port, encode(RoomHeader{RoomCode::MicUp, says, m.userId, m.connId}), out);
        EXPECT_FALSE(out.Take().empty()) << says;
        // Leaving the microphone frees the slot before the next round's MicUp.
        room.OnDatagram(kLocal, m.port, encode(RoomHeader{RoomCode::MicDown, says, m.userId, m.connId}), out);
        out.Take();
    }
    // Seated by the game service: the room of that table, whatever the client says.
    room.SetTableLookup([](std::uint32_t id) -> std::optional<int> {
        if (id == 10002) return 7;
        return std::nullopt;
    });
    Login(b, 0);
    EXPECT_EQ(room.RoomOf(10002), 7);
    out.Take();
    // A chat line with table 0 is accepted, and only its sender, alone in room 7, hears it.
    room.OnDatagram(kLocal, b.port, encode(RoomChat{0, 10002, "hi"}), out);
    EXPECT_EQ(out.Take().size(), 1u);
}

TEST_F(RoomServiceTest, ALoginCountsAsHeardWhenItArrived) {
    // A service that has not ticked yet, as in the server's first pass: the login at a late clock
    // reading must not look sixty seconds old at the next tick.
    RoomService fresh{accounts, settings, kRoomPort};
    constexpr std::int64_t start = 123456789;
    fresh.SetNow(start);
    fresh.OnDatagram(kLocal, a.port, encode(RoomLogin{1, a.userId, a.password}), out);
    // Heard 100 ms ago, so the member stays.
    fresh.Tick(start + 100, out);
    EXPECT_EQ(fresh.MemberCount(), 1u);
    // Exactly the timeout after the login the member is gone, so the cutoff includes its boundary.
    fresh.Tick(start + settings.HeartbeatTimeoutSeconds * 1000, out);
    EXPECT_EQ(fresh.MemberCount(), 0u);
}

TEST_F(RoomServiceTest, SeventhMemberIsRefused) {
    for (std::uint32_t i = 0; i < 7; ++i) {
        // Add with id 0 returns the id it assigned, which the client then logs in with.
        const std::uint32_t id = accounts.Add(0, "m" + std::to_string(i), "pw", 0, 100);
        Client m{id, "pw", static_cast<std::uint16_t>(7000 + i)};
        room.OnDatagram(kLocal, m.port, encode(RoomLogin{2, m.userId, m.password}), out);
        const auto sent = out.Take();
        ASSERT_FALSE(sent.empty());
        // The result byte at offset 5 is 0 for the first six logins to table 2 and non-zero for
        // the seventh.
        EXPECT_EQ(sent[0].bytes[5] == 0, i < 6) << i;
    }
    EXPECT_EQ(room.MemberCount(), 6u);
}

TEST_F(RoomServiceTest, MicrophoneFillsAndFreesTheTwoSlots) {
    Login(a);
    Login(b);
    Login(c);
    out.Take();
    const std::vector<std::uint16_t> all{a.port, b.port, c.port};

    Header(a, RoomCode::MicUp);
    EXPECT_EQ(Receivers(out.Take(), MicBytes(10001, "alice", 0, "")), all);
    Header(b, RoomCode::MicUp);
    const Bytes both = MicBytes(10001, "alice", 10002, kXiaoMing);
    EXPECT_EQ(Receivers(out.Take(), both), all);
    // Both slots taken: the third player alone learns who holds them.
    Header(c, RoomCode::MicUp);
    EXPECT_EQ(Receivers(out.Take(), both), std::vector<std::uint16_t>{c.port});
    Header(a, RoomCode::MicDown);
    EXPECT_EQ(Receivers(out.Take(), MicBytes(0, "", 10002, kXiaoMing)), all);
    Header(c, RoomCode::MicUp);
    EXPECT_EQ(Receivers(out.Take(), MicBytes(10003, "carol", 10002, kXiaoMing)), all);

    // A speaker who logs out frees the slot; the others hear of it and get a shorter member list.
    Header(b, RoomCode::Logout);
    const auto sent = out.Take();
    EXPECT_EQ(Receivers(sent, MicBytes(10003, "carol", 0, "")), (std::vector<std::uint16_t>{a.port, c.port}));
    // The member list comes last, with a count of 2.
    ASSERT_EQ(sent.back().bytes.size(), 136u);
    EXPECT_EQ(I32(sent.back().bytes, 132), 2);
    // The client sends its logout six times; the copies find no member and change nothing.
    Header(b, RoomCode::Logout);
    EXPECT_TRUE(out.Take().empty());
    EXPECT_EQ(room.MemberCount(), 2u);
}

TEST_F(RoomServiceTest, ChatIsRelayedWithTheSenderAndEmptyLinesEchoToTheSender) {
    Login(a);
    Login(b);
    Login(c, 2); // another table's room hears nothing
    out.Take();
    // Drops the code byte and the four bytes after it, leaving the sender id, the length byte and
    // the text.
    const auto relayed = [](const Sent& s) { return Bytes(s.bytes.begin() + 5, s.bytes.end()); };

    Chat(a, "hi <b>");
    auto sent = out.Take();
    ASSERT_EQ(sent.size(), 2u);
    // Sender id 10001 in little-endian, length 6, and the text passed on unchanged, markup
    // included.
    const Bytes line{0x11, 0x27, 0, 0, 6, 'h', 'i', ' ', '<', 'b', '>'};
    for (const auto& s : sent) {
        EXPECT_EQ(s.bytes[0], 22);
        EXPECT_EQ(relayed(s), line);
    }
    // The sender hears its own line first, then the other member of the table.
    EXPECT_EQ(sent[0].port, a.port);
    EXPECT_EQ(sent[1].port, b.port);

    // An empty or whitespace-only line becomes a 10-byte datagram with length 0, sent back to the
    // sender alone.
    for (const std::string blank : {"", "  ", " \t\r\n"}) {
        Chat(a, blank);
        sent = out.Take();
        ASSERT_EQ(sent.size(), 1u) << '"' << blank << '"';
        EXPECT_EQ(sent[0].port, a.port);
        EXPECT_EQ(sent[0].bytes.size(), 10u);
        EXPECT_EQ(relayed(sent[0]), (Bytes{0x11, 0x27, 0, 0, 0}));
    }
}

TEST_F(RoomServiceTest, GiftIsPaidThroughAccountsAndAnnouncedToTheRoom) {
    Login(a);
    Login(b);
    out.Take();
    const GiftItem& gift = settings.Gifts[2];
    Gift(a, 10002, gift.Id);
    const auto sent = out.Take();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent) {
        const Bytes& n = s.bytes;
        ASSERT_GE(n.size(), 35u);
        // Gift notice, code 33: giver at 5, receiver at 9, gift id at 13, receiver's coins at 23,
        // giver's coins at 31.
        EXPECT_EQ(n[0], 33);
        EXPECT_EQ(I32(n, 5), 10001);
        EXPECT_EQ(I32(n, 9), 10002);
        EXPECT_EQ(I32(n, 13), gift.Id);
        EXPECT_EQ(I32(n, 23), 5000);              // the receiver's coins do not change
        EXPECT_EQ(I32(n, 31), 5000 - gift.Price); // the giver pays one gift
    }
    // The price leaves the giver's coins and goes into the receiver's Bonus, not into the
    // receiver's coins.
    EXPECT_EQ(accounts.Find(10001)->Coins, 5000 - gift.Price);
    EXPECT_EQ(accounts.Find(10002)->Bonus, gift.Price);
}

// In a batch of the accounts the room hears of a gift once it is committed, and a chat line sent
// after it waits behind it.
TEST_F(RoomServiceTest, AGiftInABatchIsAnnouncedOnceCommittedAndNothingOvertakesIt) {
    Login(a);
    Login(b);
    out.Take();
    DeferringEndpoint deferred(out, accounts);
    {
        // While the batch lives nothing reaches out; once it is destroyed at the closing brace,
        // the two gift notices come out first and then the two chat lines.
        const Accounts::Batch batch(accounts);
        room.OnDatagram(kLocal, a.port, encode(GiftSend{1, a.userId, a.connId, 10002, 101, 1}), deferred);
        room.OnDatagram(kLocal, a.port, encode(RoomChat{1, 10001, "hi"}), deferred);
        EXPECT_TRUE(out.sent.empty());
    }
    const auto sent = out.Take();
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].bytes.at(0), i < 2 ? 33 : 22) << "the two notices first, then the two chat lines";
    EXPECT_EQ(accounts.Find(10002)->Bonus, settings.FindGift(101)->Price);
}

TEST_F(RoomServiceTest, GiftsThatCannotBeGivenChangeNothing) {
    Client poor{10004, "pd", 5004};
    Login(a);
    Login(b);
    Login(poor);
    out.Take();
    // The sum of all accounts' coins, taken to show that no refused gift moves any coin.
    const std::int64_t total = accounts.TotalCoins();
    struct Case {
        const char* what;
        Client* giver;
        std::int32_t receiver;
        std::int32_t gift;
    } cases[] = {
        {"unknown gift", &a, 10002, 99},
        {"receiver not in the room", &a, 10003, 101},
        {"gift to oneself", &a, 10001, 101},
        {"giver cannot pay", &poor, 10002, 101},
    };
    for (const auto& c : cases) {
        Gift(*c.giver, c.receiver, c.gift);
        // Each refused gift sends nothing at all, not even to the giver.
        EXPECT_TRUE(out.Take().empty()) << c.what;
    }
    EXPECT_EQ(accounts.TotalCoins(), total);
    EXPECT_EQ(accounts.Find(10002)->Bonus, 0);
    EXPECT_EQ(accounts.Find(10003)->Bonus, 0);
}

TEST_F(RoomServiceTest, SilentMembersAreRemovedAfterSixtySeconds) {
    Login(a);
    Login(b);
    Header(b, RoomCode::MicUp);
    // Both members were last heard at about time 0; the first is heard again at 30000 through its
    // KeepAlive.
    room.Tick(30000, out);
    Header(a, RoomCode::KeepAlive);
    out.Take();
    // At 59999 nobody has been silent for 60 seconds yet, so nothing is sent.
    room.Tick(59999, out);
    EXPECT_TRUE(out.Take().empty());

    // At 60000 the second member, who held the first slot, expires. The one remaining member gets
    // an all-free microphone record, then a member list with only its own id.
    room.Tick(60000, out);
    const auto sent = out.Take();
    EXPECT_EQ(room.MemberCount(), 1u);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, MicBytes(0, "", 0, ""));
    EXPECT_EQ(sent[1].bytes.size(), 136u);
    EXPECT_EQ(I32(sent[1].bytes, 6), 10001);
    EXPECT_EQ(I32(sent[1].bytes, 132), 1);
    for (const auto& s : sent)
        EXPECT_EQ(s.port, a.port);

    // A removed member's requests are strangers' requests now.
    Header(b, RoomCode::KeepAlive);
    room.Tick(90000, out);
    EXPECT_EQ(room.MemberCount(), 0u);
    EXPECT_TRUE(out.Take().empty());
}

TEST_F(RoomServiceTest, ForgedShortAndStrangeDatagramsChangeNothing) {
    Login(a);
    Login(b);
    out.Take();
    const std::int64_t total = accounts.TotalCoins();
    const auto header = [](RoomCode code, std::int32_t table, std::uint32_t user, std::uint32_t conn) {
        return encode(RoomHeader{code, table, user, conn});
    };
    Bytes shortMic = header(RoomCode::MicUp, 1, a.userId, a.connId);
    shortMic.pop_back();
    Bytes longMic = header(RoomCode::MicUp, 1, a.userId, a.connId);
    longMic.push_back(0);
    Bytes shortLogin = encode(RoomLogin{1, a.userId, "pa"});
    shortLogin.pop_back();
    struct Case {
        const char* what;
        std::uint32_t address;
        std::uint16_t port;
        Bytes bytes;
    } cases[] = {
        {"wrong connection id", kLocal, a.port, header(RoomCode::MicUp, 1, a.userId, a.connId + 1)},
        {"other port", kLocal, 5999, header(RoomCode::MicUp, 1, a.userId, a.connId)},
        {"other address", kLocal + 1, a.port, header(RoomCode::MicUp, 1, a.userId, a.connId)},
        {"other table", kLocal, a.port, header(RoomCode::MicUp, 2, a.userId, a.connId)},
        {"logout from another member's address", kLocal, b.port,
         header(RoomCode::Logout, 1, a.userId, a.connId)},
        {"chat under another member's id", kLocal, b.port, encode(RoomChat{1, 10001, "x"})},
        {"chat for another table", kLocal, a.port, encode(RoomChat{2, 10001, "x"})},
        {"gift with a wrong connection id", kLocal, a.port, encode(GiftSend{1, a.userId, 0, 10002, 101, 1})},
        {"gift from another address", kLocal + 1, a.port,
         encode(GiftSend{1, a.userId, a.connId, 10002, 101, 1})},
        {"short header", kLocal, a.port, shortMic},
        {"long header", kLocal, a.port, longMic},
        {"short login", kLocal, 6000, shortLogin},
        {"short chat", kLocal, a.port, Bytes{22, 1, 0, 0, 0, 0x11, 0x27, 0, 0}},
        {"chat claiming more text than it has", kLocal, a.port,
         Bytes{22, 1, 0, 0, 0, 0x11, 0x27, 0, 0, 9, 'x'}},
        {"empty datagram", kLocal, a.port, Bytes{}},
        {"a reply code", kLocal, a.port, Bytes(546, 0)},
        {"a member list", kLocal, a.port, Bytes{5}},
        {"unknown code", kLocal, a.port, Bytes{99, 1, 0, 0, 0}},
    };
    // Case 15 becomes a 546-byte datagram starting with code 2, the login reply's code.
    cases[15].bytes[0] = 2;
    for (const auto& c : cases) {
        room.OnDatagram(c.address, c.port, c.bytes, out);
        // Checked before Take, because Take empties the captured list.
        EXPECT_TRUE(out.sent.empty()) << c.what;
        out.Take();
    }
    // Both members are still bound to their own addresses and no slot was taken.
    EXPECT_EQ(room.MemberCount(), 2u);
    EXPECT_EQ(accounts.TotalCoins(), total);
    // Chat and the microphone still work afterwards, so no forged datagram unbound a member or
    // took a slot.
    Chat(a, "ok");
    EXPECT_EQ(out.Take().size(), 2u);
    Header(a, RoomCode::MicUp);
    EXPECT_EQ(Receivers(out.Take(), MicBytes(10001, "alice", 0, "")),
              (std::vector<std::uint16_t>{a.port, b.port}));
}

} // namespace
} // namespace zjh::server
