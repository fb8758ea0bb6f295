/*
 * Checks the game link's outgoing requests byte for byte against a plain UDP socket on loopback,
 * and checks that a datagram sent back to the link reaches its queue unchanged. Each test gets a
 * fresh socket and link from the fixture, which sets the identity and table before any request
 * goes out.
 */
#include "net/TZjhNet.h"

#include "net/ByteBuilder.h"
#include "platform/net/UdpPeer.h"

#include <gtest/gtest.h>
#include <thread>

namespace zjh {
namespace {

using testing::ByteBuilder;
using testing::UdpPeer;
using Bytes = std::vector<std::uint8_t>;

class GameLink : public ::testing::Test {
protected:
    UdpPeer server;
    TZjhNet link;

    void SetUp() override {
        link.ServerAddress = UdpPeer::kLoopback;
        link.ServerPort = server.port();
        link.UserId = 4242;
        link.Password = "pw";
        link.TableNumber = 2;
    }

    // Returns the next datagram the server socket receives, or an empty vector when none comes, so
    // a missing request fails the comparison instead of crashing the test.
    Bytes next() {
        auto d = server.receive();
        return d ? d->bytes : Bytes{};
    }
};

// A plain socket peer, sharing no code with the link, receives every request byte for byte.
TEST_F(GameLink, EveryRequestOnTheWire) {
    // The 40-byte password is cut to 32 bytes in a 33-byte field: one length byte plus the text.
    // Three gap bytes follow, giving 4 + 4 + 33 + 3 + 4 = 48 bytes. User 77 and table 13 come from
    // this call, not from the fixture's 4242.
    link.SendLogin(77, 13, std::string(40, 'p'));
    EXPECT_EQ(next(),
              ByteBuilder().i32(1001).i32(77).text(std::string(32, 'p'), 33).zeros(3).i32(13).bytes());
    // Before the login reply the table key is 0.
    link.SendHeartbeat();
    EXPECT_EQ(next(), ByteBuilder().i32(1003).i32(4242).i32(0).bytes());
    link.SendReady(13);
    EXPECT_EQ(next(), ByteBuilder().i32(1007).i32(4242).zeros(4).i32(0).i32(13).bytes());

    // Once a key is set, every keyed request carries it where the zero stood above.
    link.TableKey = -5;
    link.SendHeartbeat();
    EXPECT_EQ(next(), ByteBuilder().i32(1003).i32(4242).i32(-5).bytes());
    link.SendReady(13);
    EXPECT_EQ(next(), ByteBuilder().i32(1007).i32(4242).zeros(4).i32(-5).i32(13).bytes());
    link.SendBet(13, 40, true);
    EXPECT_EQ(next(), ByteBuilder().i32(1010).i32(4242).i32(13).i32(-5).i32(40).u8(1).zeros(3).bytes());
    link.SendLook(13);
    EXPECT_EQ(next(), ByteBuilder().i32(1012).i32(4242).i32(13).i32(-5).bytes());
    link.SendCompare(99);
    EXPECT_EQ(next(), ByteBuilder().i32(1014).i32(4242).i32(-5).i32(99).bytes());
    link.SendFold(13);
    EXPECT_EQ(next(), ByteBuilder().i32(1016).i32(4242).i32(13).i32(-5).bytes());
    link.SendLeave(13);
    EXPECT_EQ(next(), ByteBuilder().i32(1020).i32(4242).i32(13).bytes());
    link.SendGift(99, 3, 10);
    EXPECT_EQ(next(), ByteBuilder().i32(5003).i32(4242).i32(-5).i32(99).i32(3).i32(10).bytes());
    // The name and text are cut to 16 and 255 bytes, one less than their 17- and 256-byte fields.
    link.SendChat(std::string(20, 'n'), std::string(300, 't'));
    EXPECT_EQ(next(), ByteBuilder()
                          .i32(7001)
                          .i32(4242)
                          .text(std::string(16, 'n'), 17)
                          .i32(-5)
                          .text(std::string(255, 't'), 256)
                          .bytes());
}

TEST_F(GameLink, LogoutGoesOutSixTimesIdentically) {
    link.TableKey = 31;
    link.SendLogout();
    const Bytes expected = ByteBuilder().i32(1004).i32(4242).i32(31);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(next(), expected) << i;
    // A seventh copy arriving within 100 ms would fail here.
    EXPECT_FALSE(server.receive(std::chrono::milliseconds(100)));
}

TEST_F(GameLink, RepliesLandInTheQueueUnchanged) {
    link.SendHeartbeat();
    ASSERT_TRUE(server.receive());
    const Bytes reply{0xEF, 0x03, 0, 0, 9, 9}; // any bytes: the link interprets nothing
    ASSERT_TRUE(server.sendTo(link.LocalPort(), reply));
    // The reply comes in asynchronously, so the queue is polled for up to about two seconds.
    for (int i = 0; i < 2000 && link.Queue().Count() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QueueItem item;
    ASSERT_TRUE(link.Queue().Peek(item));
    EXPECT_EQ(item.tag, 0);
    EXPECT_EQ(item.address, UdpPeer::kLoopback);
    EXPECT_EQ(item.port, server.port());
    EXPECT_EQ(Bytes(item.data, item.data + item.length), reply);
}

} // namespace
} // namespace zjh
