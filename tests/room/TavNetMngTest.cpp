/*
 * Tests the room link against a plain UDP peer on loopback. They check the room port worked out
 * from the game port, that SetServer only stores its settings, the exact bytes of each outgoing
 * message, the six identical logouts, and that replies reach the queue unchanged. SetUp points the
 * link at the peer, so every send in a test lands there. next() gives empty bytes when nothing
 * arrives, so a missing datagram fails the comparison.
 */
#include "room/TavNetMng.h"

#include "net/ByteBuilder.h"
#include "platform/net/UdpPeer.h"

#include <gtest/gtest.h>
#include <thread>

namespace zjh {
namespace {

using testing::ByteBuilder;
using testing::UdpPeer;
using Bytes = std::vector<std::uint8_t>;

class RoomLink : public ::testing::Test {
protected:
    UdpPeer service;
    TavNetMng link;

    void SetUp() override {
        // The 20-byte password is cut to its first 16 bytes in a 17-byte field by Login, as the
        // first expectation of EveryMessageOnTheWire shows.
        link.SetServer(UdpPeer::kLoopback, service.port(), 4242, 3, std::string(20, 'k'));
    }

    Bytes next() {
        auto d = service.receive();
        return d ? d->bytes : Bytes{};
    }
};

TEST(RoomLinkPort, FiveThousandAboveTheGamePortWrapping) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {6000, 11000}, {60535, 65535}, {60536, 0}, {65535, 4999}};
    for (const auto& [game, room] : cases)
        EXPECT_EQ(TavNetMng::RoomPort(game), room) << game;
}

TEST_F(RoomLink, SetServerStoresAndSendsNothing) {
    EXPECT_EQ(link.ServerAddress, UdpPeer::kLoopback);
    EXPECT_EQ(link.ServerPort, service.port());
    EXPECT_EQ(link.UserId, 4242u);
    EXPECT_EQ(link.TableNumber, 3);
    EXPECT_EQ(link.Password, std::string(20, 'k'));
    // A short 50 ms wait is enough to show that no datagram was sent.
    EXPECT_FALSE(service.receive(std::chrono::milliseconds(50)));
}

// A plain socket peer, sharing no code with the link, receives every message byte for byte.
TEST_F(RoomLink, EveryMessageOnTheWire) {
    link.Login();
    EXPECT_EQ(next(), ByteBuilder().u8(1).i32(3).i32(4242).text(std::string(16, 'k'), 17).bytes());
    // No accepted reply yet: ConnId 0.
    link.SendMicUp();
    EXPECT_EQ(next(), ByteBuilder().u8(11).i32(3).i32(4242).i32(0).bytes());

    link.ConnId = 0x01020304;
    link.SendKeepAlive();
    EXPECT_EQ(next(), ByteBuilder().u8(4).i32(3).i32(4242).i32(0x01020304).bytes());
    link.SendMicUp();
    EXPECT_EQ(next(), ByteBuilder().u8(11).i32(3).i32(4242).i32(0x01020304).bytes());
    link.SendMicDown();
    EXPECT_EQ(next(), ByteBuilder().u8(12).i32(3).i32(4242).i32(0x01020304).bytes());
    link.SendGift(77, 5);
    EXPECT_EQ(next(), ByteBuilder().u8(31).i32(3).i32(4242).i32(0x01020304).i32(77).i32(5).i32(1).bytes());
    // Chat never carries the connection id, and is cut to 200 bytes even mid-character.
    link.SendChat(std::string(199, 'a') + "\xC4\xE3" + "tail");
    // The 199 letters plus the first byte of the two-byte character make exactly 200 bytes, placed
    // in a 201-byte field.
    EXPECT_EQ(next(),
              ByteBuilder().u8(22).i32(3).i32(4242).text(std::string(199, 'a') + "\xC4", 201).bytes());
}

TEST_F(RoomLink, LogoutGoesOutSixTimesIdentically) {
    link.ConnId = 9;
    link.Logout();
    const Bytes expected = ByteBuilder().u8(3).i32(3).i32(4242).i32(9);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(next(), expected) << i;
    // Nothing more within 100 ms confirms the count is exactly six.
    EXPECT_FALSE(service.receive(std::chrono::milliseconds(100)));
}

TEST_F(RoomLink, RepliesLandInTheQueueUnchanged) {
    link.Login();
    ASSERT_TRUE(service.receive());
    const Bytes reply{2, 1, 2, 3}; // a reply of the wrong length: the link does not judge it
    ASSERT_TRUE(service.sendTo(link.LocalPort(), reply));
    // The reply is queued asynchronously, so this waits up to about two seconds, 1 ms at a time.
    for (int i = 0; i < 2000 && link.Queue().Count() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QueueItem item;
    ASSERT_TRUE(link.Queue().Peek(item));
    EXPECT_EQ(item.tag, 0);
    // The queued item records the sender's port.
    EXPECT_EQ(item.port, service.port());
    EXPECT_EQ(Bytes(item.data, item.data + item.length), reply);
}

} // namespace
} // namespace zjh
