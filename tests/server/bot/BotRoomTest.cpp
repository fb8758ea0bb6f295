#include "server/bot/BotRoom.h"

#include "util/Gbk.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kBotId = 3001;
constexpr std::int32_t kPlayerId = 2001;
constexpr std::int32_t kTable = 2;
constexpr std::uint32_t kConn = 0xC0FFEE;

// A bot's room side driven by hand: the time moves only when a test says so.
class RoomFixture {
public:
    explicit RoomFixture(GiftThanksRule thanks = {100, 10000}, bool speak = false)
        : room({kBotId, "secret"}, Options(thanks, speak)) {}

    static BotRoomOptions Options(GiftThanksRule thanks, bool speak) {
        BotRoomOptions o;
        o.seed = 7;
        o.thanks = thanks;
        o.thanksDelayMs = 1000;
        o.speak = speak;
        return o;
    }
    std::vector<Bytes> Run(std::int64_t ms) {
        now += ms;
        room.Tick(now);
        return room.TakeOutgoing();
    }
    void Feed(const Bytes& bytes) { room.OnDatagram(bytes, now); }
    void Reply(std::uint8_t result = 0) {
        RoomLoginReply reply;
        reply.result = result;
        reply.roomUserId = static_cast<std::int32_t>(kBotId);
        reply.connId = kConn;
        Feed(encode(reply));
    }
    // Joins and is let in; what the join sent is taken.
    void Enter() {
        room.Join(kTable, now);
        room.TakeOutgoing();
        Reply();
    }
    void Gift(std::int32_t giver, std::int32_t receiver) {
        GiftNotice notice;
        notice.giverUserId = giver;
        notice.receiverUserId = receiver;
        notice.giftId = 1;
        Feed(encode(notice));
    }

    BotRoom room;
    std::int64_t now = 1000;
};

RoomHeader HeaderOf(RoomCode code, std::uint32_t connId = kConn) {
    return RoomHeader{code, kTable, kBotId, connId};
}

// The speaker list with these holders (0 for a free slot) on media ports 6001 and 6002.
Bytes Speakers(std::int32_t first, std::int32_t second) {
    MicState state;
    state.speakers[0] = {6001, first, first ? "a" : ""};
    state.speakers[1] = {6002, second, second ? "b" : ""};
    return encode(state);
}

TEST(BotRoom, ASpeakingBotAsksForAFreeSlotAndFollowsTheSpeakerList) {
    RoomFixture f({100, 10000}, true);
    f.Enter();
    const Bytes micUp = encode(HeaderOf(RoomCode::MicUp));
    EXPECT_EQ(f.room.TakeOutgoing(), std::vector<Bytes>{micUp}) << "both slots were free at the login";
    EXPECT_FALSE(f.room.SpeakingPort());

    f.Feed(Speakers(kPlayerId, static_cast<std::int32_t>(kBotId)));
    EXPECT_EQ(f.room.SpeakingPort(), std::optional<std::uint16_t>(6002));
    EXPECT_TRUE(f.room.TakeOutgoing().empty());

    // Its slot taken away while the other is held: it waits; once one is free it asks again, but
    // not more often than the retry allows.
    f.Feed(Speakers(kPlayerId, kPlayerId + 1));
    EXPECT_FALSE(f.room.SpeakingPort());
    EXPECT_TRUE(f.room.TakeOutgoing().empty());
    f.Feed(Speakers(kPlayerId, 0));
    EXPECT_TRUE(f.room.TakeOutgoing().empty()) << "asked less than the retry time ago";
    f.Run(BotRoom::kMicRetryMs);
    f.Feed(Speakers(kPlayerId, 0));
    EXPECT_EQ(f.room.TakeOutgoing(), std::vector<Bytes>{micUp});

    f.room.Leave(f.now);
    EXPECT_FALSE(f.room.SpeakingPort()) << "no slot outside the room";
}

TEST(BotRoom, AQuietBotNeverAsksForTheMicrophoneButKnowsItsSlot) {
    RoomFixture f;
    f.Enter();
    f.Feed(Speakers(0, 0));
    EXPECT_TRUE(f.room.TakeOutgoing().empty());
    f.Feed(Speakers(static_cast<std::int32_t>(kBotId), 0));
    EXPECT_EQ(f.room.SpeakingPort(), std::optional<std::uint16_t>(6001));
}

TEST(BotRoom, LogsInRetriesUntilAnsweredAndKeepsTheLoginAlive) {
    RoomFixture f;
    f.room.Join(kTable, f.now);
    const Bytes login = encode(RoomLogin{kTable, kBotId, "secret"});
    EXPECT_EQ(f.room.TakeOutgoing(), std::vector<Bytes>{login});
    EXPECT_TRUE(f.Run(BotRoom::kRetryMs - 1).empty());
    EXPECT_EQ(f.Run(1), std::vector<Bytes>{login}); // no reply: the login goes again

    f.Reply();
    EXPECT_EQ(f.room.State(), BotRoomState::InRoom);
    EXPECT_EQ(f.room.ConnId(), kConn);
    EXPECT_TRUE(f.Run(BotRoom::kKeepAliveMs - 1).empty()); // no more logins, no early keep-alive
    EXPECT_EQ(f.Run(1), std::vector<Bytes>{encode(HeaderOf(RoomCode::KeepAlive))});
    EXPECT_TRUE(f.Run(BotRoom::kKeepAliveMs - 1).empty());
    EXPECT_EQ(f.Run(1), std::vector<Bytes>{encode(HeaderOf(RoomCode::KeepAlive))});
}

TEST(BotRoom, ARefusedLoginIsNotRepeatedAndARefusalAfterAnAcceptedOneChangesNothing) {
    RoomFixture f;
    f.room.Join(kTable, f.now);
    f.room.TakeOutgoing();
    f.Reply(1);
    EXPECT_EQ(f.room.State(), BotRoomState::Refused);
    EXPECT_TRUE(f.Run(BotRoom::kKeepAliveMs).empty());
    f.room.Leave(f.now); // nothing to log out of
    EXPECT_TRUE(f.Run(100).empty());

    RoomFixture g;
    g.Enter();
    g.Reply(1);
    EXPECT_EQ(g.room.State(), BotRoomState::InRoom);
    EXPECT_EQ(g.room.ConnId(), kConn);
}

TEST(BotRoom, LeavesWithSixLogoutCopiesApartAndIgnoresALateReply) {
    RoomFixture f;
    f.Enter();
    f.room.Leave(f.now);
    const Bytes logout = encode(HeaderOf(RoomCode::Logout));
    std::vector<Bytes> sent = f.room.TakeOutgoing();
    EXPECT_EQ(sent, std::vector<Bytes>{logout});
    EXPECT_TRUE(f.Run(BotRoom::kLogoutGapMs - 1).empty());
    for (int i = 1; i < BotRoom::kLogoutCopies; ++i) {
        const auto copy = f.Run(BotRoom::kLogoutGapMs);
        sent.insert(sent.end(), copy.begin(), copy.end());
    }
    EXPECT_EQ(sent, std::vector<Bytes>(BotRoom::kLogoutCopies, logout));
    EXPECT_FALSE(f.room.Leaving());
    f.room.Leave(f.now); // a second stop sends nothing more
    f.Reply();           // nor does a reply that comes too late bring the bot back
    EXPECT_EQ(f.room.State(), BotRoomState::Outside);
    EXPECT_TRUE(f.Run(BotRoom::kKeepAliveMs).empty());
}

TEST(BotRoom, JoiningAgainLogsInAfreshAndDropsTheLogoutsStillToGo) {
    RoomFixture f;
    f.Enter();
    f.room.Leave(f.now);
    f.room.TakeOutgoing();
    f.room.Join(kTable, f.now);
    EXPECT_EQ(f.room.TakeOutgoing(), std::vector<Bytes>{encode(RoomLogin{kTable, kBotId, "secret"})});
    EXPECT_EQ(f.room.ConnId(), 0u);
    EXPECT_TRUE(f.Run(BotRoom::kLogoutGapMs * BotRoom::kLogoutCopies).empty());
    // Unanswered, the new login ends with a logout that names no connection.
    f.room.Leave(f.now);
    EXPECT_EQ(f.room.TakeOutgoing(), std::vector<Bytes>{encode(HeaderOf(RoomCode::Logout, 0))});
}

TEST(BotRoom, ThanksForItsOwnGiftsOnlyAfterADelayAndOnceInTheQuietTime) {
    RoomFixture f;
    f.Enter();
    f.Gift(kPlayerId, kPlayerId + 1);                     // between others
    f.Gift(static_cast<std::int32_t>(kBotId), kPlayerId); // given by the bot
    EXPECT_TRUE(f.Run(5000).empty());

    f.Gift(kPlayerId, static_cast<std::int32_t>(kBotId));
    for (int i = 0; i < 50; ++i) // a flood within the quiet time
        f.Gift(kPlayerId, static_cast<std::int32_t>(kBotId));
    EXPECT_TRUE(f.Run(999).empty());
    const auto said = f.Run(1);
    ASSERT_EQ(said.size(), 1u);
    const auto chat = decode<RoomChat>(said[0]);
    ASSERT_TRUE(chat);
    EXPECT_EQ(said[0].size(), RoomChat::kSize);
    EXPECT_EQ(chat->tableNumber, kTable);
    EXPECT_EQ(chat->userId, static_cast<std::int32_t>(kBotId));
    EXPECT_FALSE(fromGbk(chat->text).isEmpty());
    f.Gift(kPlayerId, static_cast<std::int32_t>(kBotId)); // nothing more for the rest of the quiet time
    EXPECT_TRUE(f.Run(9000).empty());

    f.Gift(kPlayerId, static_cast<std::int32_t>(kBotId));
    EXPECT_EQ(f.Run(1000).size(), 1u);

    // A thank-you still pending when the bot leaves is never said.
    f.now += 20000;
    f.Gift(kPlayerId, static_cast<std::int32_t>(kBotId));
    f.room.Leave(f.now);
    f.room.TakeOutgoing();
    for (const auto& bytes : f.Run(2000))
        EXPECT_FALSE(decode<RoomChat>(bytes));
}

TEST(GiftThanks, AnswersNowAndThenByItsSeedNeverWithinTheQuietTime) {
    struct Case {
        int percent;
        int least, most; // lines out of 1000 gifts, each after the quiet time
    };
    for (const Case c : {Case{0, 0, 0}, Case{100, 1000, 1000}, Case{40, 340, 460}}) {
        GiftThanks thanks(11, {c.percent, 10000});
        GiftThanks twin(11, {c.percent, 10000});
        int said = 0;
        for (std::int64_t t = 0; t < 1000; ++t) {
            const auto line = thanks.OnGift(t * 10000);
            EXPECT_EQ(line, twin.OnGift(t * 10000)); // the same seed, the same answers
            if (!line) continue;
            ++said;
            EXPECT_FALSE(line->empty());
            EXPECT_EQ(fromGbk(Utf8ToGbk(*line)), QString::fromStdString(*line)); // GBK holds it
        }
        EXPECT_GE(said, c.least) << c.percent;
        EXPECT_LE(said, c.most) << c.percent;
    }

    GiftThanks always(3, {100, 10000});
    EXPECT_TRUE(always.OnGift(0));
    EXPECT_FALSE(always.OnGift(9999));
    EXPECT_TRUE(always.OnGift(10000));
}

} // namespace
} // namespace zjh::server
