#include "platform/net/IPackudpClient.h"
#include "platform/net/IsSendCache.h"
#include "platform/net/UdpPeer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace zjh {
namespace {

using testing::UdpPeer;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// A client wired to a queue as the links do it.
struct Wired {
    IsSendCache queue;
    IPackudpClient client;
    Wired() {
        client.SetReceiveEvent([this](std::uint32_t a, std::uint16_t p, std::uint32_t n,
                                      const std::uint8_t* d) { queue.Add(0, a, p, n, d); });
        EXPECT_TRUE(client.Activate(true));
    }
    // Waits until `count` datagrams are queued or two seconds pass.
    bool waitFor(std::size_t count) {
        for (int i = 0; i < 2000 && queue.Count() < count; ++i)
            std::this_thread::sleep_for(1ms);
        return queue.Count() >= count;
    }
};

Bytes take(IsSendCache& q) {
    QueueItem item;
    if (!q.Peek(item)) return {};
    Bytes b(item.data, item.data + item.length);
    q.Remove();
    return b;
}

TEST(IPackudpClient, SendsToThePeerAndReportsOnlyItsReplies) {
    UdpPeer server, stranger;
    Wired w;
    // Before the first send there is no peer: what a stranger sends now must never surface.
    ASSERT_TRUE(stranger.sendTo(w.client.LocalPort(), {9, 9}));
    std::this_thread::sleep_for(20ms);

    const Bytes hello{1, 2, 3, 4, 5};
    ASSERT_TRUE(w.client.SendTo(UdpPeer::kLoopback, server.port(), hello.data(), hello.size(), 100));
    const auto got = server.receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes, hello);
    EXPECT_EQ(got->fromPort, w.client.LocalPort());

    ASSERT_TRUE(stranger.sendTo(w.client.LocalPort(), {8, 8}));
    ASSERT_TRUE(server.sendTo(w.client.LocalPort(), {7, 7, 7}));
    ASSERT_TRUE(w.waitFor(1));
    std::this_thread::sleep_for(50ms); // time for a wrongly accepted datagram to show up too
    QueueItem item;
    ASSERT_TRUE(w.queue.Peek(item));
    EXPECT_EQ(item.address, UdpPeer::kLoopback);
    EXPECT_EQ(item.port, server.port());
    EXPECT_EQ(take(w.queue), (Bytes{7, 7, 7}));
    EXPECT_EQ(w.queue.Count(), 0u);
}

TEST(IPackudpClient, StopsCleanlyAndCanStartAgain) {
    UdpPeer server;
    Wired w;
    EXPECT_NE(w.client.LocalPort(), 0);
    ASSERT_TRUE(w.client.Activate(false));
    EXPECT_EQ(w.client.LocalPort(), 0);
    const Bytes b{1};
    EXPECT_FALSE(w.client.SendTo(UdpPeer::kLoopback, server.port(), b.data(), b.size(), 100));
    ASSERT_TRUE(w.client.Activate(true));
    ASSERT_TRUE(w.client.SendTo(UdpPeer::kLoopback, server.port(), b.data(), b.size(), 1));
    ASSERT_TRUE(server.receive());
    // Destruction with the thread running is the usual end: nothing to assert but a clean exit.
}

// A server that is not up yet answers the first sends with port-unreachable errors; the receive
// thread must survive them and report the server's datagrams once it is up.
TEST(IPackudpClient, KeepsReceivingAfterThePeerWasUnreachable) {
    std::uint16_t port = 0;
    {
        UdpPeer probe;
        port = probe.port();
    } // closed: nothing listens on the port now
    Wired w;
    const Bytes hello{1};
    for (int i = 0; i < 3; ++i) {
        w.client.SendTo(UdpPeer::kLoopback, port, hello.data(), hello.size(), 100);
        std::this_thread::sleep_for(10ms);
    }
    UdpPeer server(port);
    ASSERT_EQ(server.port(), port);
    // A send may still report the last error instead of going out; the protocol just sends again.
    bool arrived = false;
    for (int i = 0; i < 5 && !arrived; ++i) {
        w.client.SendTo(UdpPeer::kLoopback, port, hello.data(), hello.size(), 100);
        arrived = server.receive(200ms).has_value();
    }
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(server.sendTo(w.client.LocalPort(), {4, 2}));
    ASSERT_TRUE(w.waitFor(1));
    EXPECT_EQ(take(w.queue), (Bytes{4, 2}));
}

// 50,000 datagrams a second for two seconds from the peer, while a stranger on another port sends
// too and a consumer drains the queue as the 1 ms poll does: every peer datagram arrives, in
// order, and nothing of the stranger's.
TEST(IPackudpClient, SustainedStreamArrivesInOrderWithoutLoss) {
    UdpPeer server, stranger;
    Wired w;
    const Bytes hello{0};
    ASSERT_TRUE(w.client.SendTo(UdpPeer::kLoopback, server.port(), hello.data(), hello.size(), 100));
    ASSERT_TRUE(server.receive());

    constexpr std::uint32_t kPerSecond = 50000, kSeconds = 2, kTotal = kPerSecond * kSeconds;
    std::atomic<bool> sent{false};
    std::uint32_t next = 0, foreign = 0, broken = 0;
    std::thread consumer([&] {
        QueueItem item;
        for (;;) {
            const bool done = sent.load();
            while (w.queue.Peek(item)) {
                if (item.port != server.port() || item.length != 8 || item.data[4] != 0xAB) {
                    ++foreign;
                } else {
                    const std::uint32_t seq =
                        item.data[0] | item.data[1] << 8 | item.data[2] << 16 | item.data[3] << 24;
                    if (seq != next) ++broken;
                    next = seq + 1;
                }
                w.queue.Remove();
            }
            if (done && next >= kTotal) return;
            if (done && !w.waitFor(1)) return; // the stream has ended; give stragglers two seconds
            std::this_thread::sleep_for(1ms);
        }
    });

    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < kTotal; ++i) {
        // Paced in steps of one millisecond: 50 datagrams per step.
        if (i % (kPerSecond / 1000) == 0)
            std::this_thread::sleep_until(start + std::chrono::milliseconds(i / (kPerSecond / 1000)));
        ASSERT_TRUE(
            server.sendTo(w.client.LocalPort(), {std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16),
                                                 std::uint8_t(i >> 24), 0xAB, 0, 0, 0}));
        if (i % 1000 == 0) stranger.sendTo(w.client.LocalPort(), {0xCD});
    }
    sent = true;
    consumer.join();
    EXPECT_EQ(next, kTotal);
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(foreign, 0u);
    EXPECT_EQ(w.queue.Dropped(), 0u);
}

} // namespace
} // namespace zjh
