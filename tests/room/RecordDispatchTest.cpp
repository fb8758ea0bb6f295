// Both protocols' dispatchers: every code reaches the handler registered for it with the record
// decoded; an unknown code, a record one byte shorter than its decoder accepts, and a code with no
// handler reach none and say so.
#include "net/RecordDispatcher.h"
#include "room/RoomDispatcher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zjh {
namespace {

// The shortest prefix of `bytes` that Record's decoder accepts.
template <class Record> std::size_t shortestAccepted(const wire::Bytes& bytes) {
    for (std::size_t n = 0; n <= bytes.size(); ++n)
        if (decode<Record>(wire::ByteView(bytes.data(), n))) return n;
    return bytes.size() + 1;
}

struct Seen {
    std::vector<std::string> names;
    std::vector<int> contexts;
};

// Registers a handler for Record that notes its name and the context it was given, and checks the
// three ways a datagram of this code can be dispatched.
template <class Record, class Dispatcher, class Code>
void checkOne(Dispatcher& d, Seen& seen, Code code, const std::string& name, const wire::Bytes& bytes) {
    SCOPED_TRACE(name);
    d.template On<Record>(code, [&seen, name](const Record&, int context) {
        seen.names.push_back(name);
        seen.contexts.push_back(context);
    });
    seen = {};
    EXPECT_TRUE(d.Dispatch(bytes, 7));
    ASSERT_EQ(seen.names, std::vector<std::string>{name});
    EXPECT_EQ(seen.contexts, std::vector<int>{7});

    const std::size_t shortest = shortestAccepted<Record>(bytes);
    ASSERT_GT(shortest, 0u);
    ASSERT_LE(shortest, bytes.size());
    seen = {};
    EXPECT_FALSE(d.Dispatch(wire::ByteView(bytes.data(), shortest - 1), 7));
    EXPECT_TRUE(seen.names.empty());
}

template <class Record> void checkGame(GameDispatcher<int>& d, Seen& seen, const std::string& name) {
    checkOne<Record>(d, seen, Record::kCode, name, encode(Record{}));
}

TEST(RecordDispatch, EveryGameCodeReachesItsHandler) {
    GameDispatcher<int> d;
    Seen seen;
    checkGame<LoginRequest>(d, seen, "LoginRequest");
    checkGame<Heartbeat>(d, seen, "Heartbeat");
    checkGame<LogoutRequest>(d, seen, "LogoutRequest");
    checkGame<ReadyRequest>(d, seen, "ReadyRequest");
    checkGame<BetRequest>(d, seen, "BetRequest");
    checkGame<LookRequest>(d, seen, "LookRequest");
    checkGame<CompareRequest>(d, seen, "CompareRequest");
    checkGame<FoldRequest>(d, seen, "FoldRequest");
    checkGame<LeaveRequest>(d, seen, "LeaveRequest");
    checkGame<GiftRequest>(d, seen, "GiftRequest");
    checkGame<TableChat>(d, seen, "TableChat");
    checkGame<LoginReply>(d, seen, "LoginReply");
    checkGame<PlayerLeft>(d, seen, "PlayerLeft");
    checkGame<TableSnapshot>(d, seen, "TableSnapshot");
    checkGame<PlayerReady>(d, seen, "PlayerReady");
    checkGame<RoundStart>(d, seen, "RoundStart");
    checkGame<BetMade>(d, seen, "BetMade");
    checkGame<CardsSeen>(d, seen, "CardsSeen");
    checkGame<CompareResult>(d, seen, "CompareResult");
    checkGame<PlayerFolded>(d, seen, "PlayerFolded");
    checkGame<RoundEnd>(d, seen, "RoundEnd");
    checkGame<GiftAck>(d, seen, "GiftAck");
    checkGame<GiftGiven>(d, seen, "GiftGiven");

    // Every code is registered now: a code between them and a datagram too short for any code
    // still reach nothing.
    seen = {};
    wire::Bytes unknown = encode(PlayerLeft{});
    unknown[0] = 0xF2; // 1010 -> 1266
    EXPECT_FALSE(d.Dispatch(unknown, 1));
    const std::uint8_t three[] = {0xEA, 0x03, 0x00};
    EXPECT_FALSE(d.Dispatch(three, 1));
    EXPECT_TRUE(d.Dispatch(wire::Bytes{}, 1) == false);
    EXPECT_TRUE(seen.names.empty());
}

template <class Record> void checkRoom(RoomDispatcher<int>& d, Seen& seen, const std::string& name) {
    checkOne<Record>(d, seen, Record::kCode, name, encode(Record{}));
}

TEST(RecordDispatch, EveryRoomCodeReachesItsHandler) {
    RoomDispatcher<int> d;
    Seen seen;
    checkRoom<RoomLogin>(d, seen, "RoomLogin");
    checkRoom<RoomLoginReply>(d, seen, "RoomLoginReply");
    checkRoom<RoomUserList>(d, seen, "RoomUserList");
    checkRoom<MicState>(d, seen, "MicState");
    checkRoom<RoomChat>(d, seen, "RoomChat");
    checkRoom<GiftSend>(d, seen, "GiftSend");
    checkRoom<GiftNotice>(d, seen, "GiftNotice");
    for (const RoomCode code : {RoomCode::Logout, RoomCode::KeepAlive, RoomCode::MicUp, RoomCode::MicDown}) {
        RoomHeader header;
        header.code = code;
        checkOne<RoomHeader>(d, seen, code, "header " + std::to_string(static_cast<int>(code)),
                             encode(header));
    }
    seen = {};
    RoomHeader header;
    header.code = RoomCode::KeepAlive;
    wire::Bytes unknown = encode(header);
    unknown[0] = 99;
    EXPECT_FALSE(d.Dispatch(unknown, 1));
    EXPECT_FALSE(d.Dispatch(wire::Bytes{}, 1));
    EXPECT_TRUE(seen.names.empty());
}

TEST(RecordDispatch, ACodeWithoutHandlerIsNotHandledAndALaterHandlerReplacesTheFirst) {
    GameDispatcher<> d;
    int first = 0, second = 0;
    EXPECT_FALSE(d.Dispatch(encode(BetMade{})));
    d.On<BetMade>([&](const BetMade&) { ++first; });
    d.On<BetMade>([&](const BetMade&) { ++second; });
    EXPECT_TRUE(d.Dispatch(encode(BetMade{})));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

} // namespace
} // namespace zjh
