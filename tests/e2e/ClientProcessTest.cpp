// The real client against a scripted game server on loopback that knows only the byte layout of
// the records: what it sends from its first datagram to its last, and how it refuses to start.
#include "ClientProcess.h"
#include "platform/net/UdpPeer.h"
#include "tests/net/ByteBuilder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace zjh::e2e {
namespace {

using testing::ByteBuilder;
using testing::UdpPeer;
using namespace std::chrono_literals;

std::string argumentFor(std::uint16_t port, int position = 17) {
    return "16777343|" + std::to_string(port) + "|" + std::to_string(position) + "|1001|pw";
}

std::int32_t codeOf(const std::vector<std::uint8_t>& d) {
    return d.size() < 4 ? -1 : static_cast<std::int32_t>(d[0] | d[1] << 8 | d[2] << 16 | d[3] << 24);
}

// The login reply: 620 bytes, the result byte at offset 588 behind the player record, the table
// key and the gift table; everything else zero.
std::vector<std::uint8_t> loginReply(std::uint8_t result) {
    std::vector<std::uint8_t> reply = ByteBuilder().i32(1002).zeros(616).bytes();
    reply[588] = result;
    return reply;
}

// A game server peer and a room service peer 5000 ports above it.
struct ServerPair {
    std::unique_ptr<UdpPeer> game, room;
    ServerPair() {
        for (int tries = 0; tries < 100; ++tries) {
            game = std::make_unique<UdpPeer>();
            const int roomPort = game->port() + 5000;
            if (roomPort > 65535) continue;
            room = std::make_unique<UdpPeer>(static_cast<std::uint16_t>(roomPort));
            if (room->port() == roomPort) return;
        }
        ADD_FAILURE() << "no free port pair";
    }
};

TEST(ClientProcess, LogsInBeatsAndLogsOutSixTimesOnSigterm) {
    ServerPair peers;
    ASSERT_TRUE(peers.room);
    UdpPeer& server = *peers.game;
    ClientProcess client;
    client.Start({argumentFor(server.port())});
    const auto login = server.receive(5000ms);
    ASSERT_TRUE(login) << client.Errors();
    EXPECT_EQ(login->bytes, ByteBuilder().i32(1001).i32(1001).text("pw", 33).zeros(3).i32(17).bytes());
    // The first heartbeat goes out at once: user id, table key 0.
    const auto beat = server.receive(2000ms);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->bytes, ByteBuilder().i32(1003).i32(1001).i32(0).bytes());
    // The room is joined once the game server has accepted the login.
    ASSERT_FALSE(peers.room->receive(300ms)) << "a room login before the game login was accepted";
    ASSERT_TRUE(server.sendTo(login->fromPort, loginReply(0)));
    const auto roomLogin = peers.room->receive(3000ms);
    ASSERT_TRUE(roomLogin) << client.Errors();

    client.Signal(SIGTERM);
    std::vector<std::chrono::steady_clock::time_point> at;
    while (const auto d = server.receive(1000ms)) {
        if (codeOf(d->bytes) != 1004) continue;
        EXPECT_EQ(d->bytes, ByteBuilder().i32(1004).i32(1001).i32(0).bytes());
        at.push_back(std::chrono::steady_clock::now());
    }
    ASSERT_EQ(at.size(), 6u);
    EXPECT_GE(at.back() - at.front(), 80ms); // five pauses of 20 ms
    EXPECT_EQ(client.Wait(3000ms), 0) << client.Errors();

    // The room service heard the room login (code 1, table 2 for position 17) first and six room
    // logouts (code 3) last.
    std::vector<std::vector<std::uint8_t>> room{roomLogin->bytes};
    while (const auto d = peers.room->receive(200ms))
        room.push_back(d->bytes);
    ASSERT_GE(room.size(), 7u);
    EXPECT_EQ(room.front().size(), 26u);
    EXPECT_EQ(room.front()[0], 1);
    int roomLogouts = 0;
    for (const auto& d : room)
        roomLogouts += !d.empty() && d[0] == 3;
    EXPECT_EQ(roomLogouts, 6);
}

TEST(ClientProcess, TooFewCoinsEndsWithTheLogoutCopies) {
    UdpPeer server;
    ClientProcess client;
    client.Start({argumentFor(server.port())});
    const auto login = server.receive(5000ms);
    ASSERT_TRUE(login) << client.Errors();
    ASSERT_TRUE(server.sendTo(login->fromPort, loginReply(2)));
    // The refusal is shown in a message box; the offscreen platform cannot click it, so end the
    // program the way a player closing the box and the window would.
    int logouts = 0;
    client.Signal(SIGTERM);
    while (const auto d = server.receive(1500ms))
        logouts += codeOf(d->bytes) == 1004;
    if (!client.Wait(100ms)) client.Signal(SIGKILL);
    EXPECT_EQ(logouts, 6);
}

TEST(ClientProcess, AMalformedArgumentEndsAtOnceAndSendsNothing) {
    UdpPeer server;
    const std::string port = std::to_string(server.port());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"abc"},
                                                 {"16777343|" + port + "|17|1001"},
                                                 {"16777343|port|17|1001|pw"},
                                                 {"16777343|" + port + "|seat|1001|pw"},
                                                 {"16777343|65536|17|1001|pw"}}) {
        ClientProcess client;
        client.Start(args);
        EXPECT_EQ(client.Wait(3000ms), 2) << args[0];
        EXPECT_NE(client.Errors().find("address|port|position|user id|password"), std::string::npos)
            << client.Errors();
    }
    EXPECT_FALSE(server.receive(200ms));
}

TEST(ClientProcess, EachEssentialFileMissingEndsWithItsName) {
    UdpPeer server;
    for (const char* file :
         {"zjh/skin/form_main.ini", "zjh/skin/poker.bmp", "tvskin/rv_form.ini", "tvskin/rv_video.ini"}) {
        ClientProcess client;
        std::filesystem::remove(client.Folder() / file);
        client.Start({argumentFor(server.port())});
        EXPECT_EQ(client.Wait(5000ms), 1) << file;
        EXPECT_NE(client.Errors().find(file), std::string::npos) << client.Errors();
    }
    EXPECT_FALSE(server.receive(200ms));
}

TEST(ClientProcess, NoLoginReplyIsToldAfterFifteenSeconds) {
    UdpPeer server;
    ClientProcess client;
    client.Start({argumentFor(server.port())});
    ASSERT_TRUE(server.receive(5000ms));
    EXPECT_FALSE(client.Wait(14000ms));
    // After 15 s the player is told in a box, which waits to be read (the offscreen platform cannot
    // click it); the program ends when it is closed, or, here, on SIGTERM.
    for (int i = 0; i < 60 && client.Errors().find("no answer") == std::string::npos; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_NE(client.Errors().find("no answer"), std::string::npos) << client.Errors();
    EXPECT_FALSE(client.Wait(500ms)) << "the box is up";
    client.Signal(SIGTERM);
    EXPECT_TRUE(client.Wait(5000ms));
}

} // namespace
} // namespace zjh::e2e
