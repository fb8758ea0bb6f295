/*
 * Tests UdpEndpoint on real sockets. Each endpoint binds port 0 so that the system picks a free
 * port, which LocalPort reads back. A sender calls Send, the receiver waits through poll on Fd,
 * then reads with Receive into a caller's buffer or with ReceiveMany into an Inbox of up to kBatch
 * datagrams. The tests check the reported sender, cutting to the buffer size, empty reads that
 * return at once, a failed bind leaving the endpoint unbound, and a Held guard that keeps sends
 * back until it ends.
 */
#include "server/core/UdpEndpoint.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <poll.h>
#include <vector>

namespace zjh::server {
namespace {

// Both endpoints bind to this address and send to it. Receive reports the sender's address in the
// same form, as the checks on Address show.
constexpr std::uint32_t loopback = 16777343;

// The wait lasts up to 2000 ms; poll returns 1 only when the one descriptor is readable. A false
// result stops the test at its ASSERT instead of letting a read come back empty.
bool waitReadable(const UdpEndpoint& e) {
    pollfd p{e.Fd(), POLLIN, 0};
    return ::poll(&p, 1, 2000) == 1;
}

TEST(UdpEndpoint, CarriesDatagramsBetweenTwoBoundSocketsAndReportsTheSender) {
    UdpEndpoint a, b;
    a.Bind(loopback, 0);
    b.Bind(loopback, 0);
    ASSERT_NE(a.LocalPort(), 0);
    std::array<std::uint8_t, 64> buf{};
    EXPECT_FALSE(b.Receive(buf)) << "nothing waits yet and the socket must not block";

    const std::array<std::uint8_t, 5> msg{1, 2, 3, 4, 5};
    ASSERT_TRUE(a.Send(loopback, b.LocalPort(), msg));
    ASSERT_TRUE(waitReadable(b));
    const auto got = b.Receive(buf);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Address, loopback);
    EXPECT_EQ(got->Port, a.LocalPort());
    ASSERT_EQ(got->Size, 5u);
    EXPECT_TRUE(std::equal(msg.begin(), msg.end(), buf.begin()));

    // A datagram longer than the buffer is cut, never written past it.
    std::array<std::uint8_t, 3> small{};
    ASSERT_TRUE(a.Send(loopback, b.LocalPort(), msg));
    ASSERT_TRUE(waitReadable(b));
    const auto cut = b.Receive(small);
    ASSERT_TRUE(cut);
    // Size counts the bytes kept: 3 of the 5 sent.
    EXPECT_EQ(cut->Size, 3u);
}

TEST(UdpEndpoint, BindingATakenPortThrowsAndAnUnboundEndpointSendsNothing) {
    UdpEndpoint a, b;
    a.Bind(loopback, 0);
    EXPECT_THROW(b.Bind(loopback, a.LocalPort()), std::system_error);
    EXPECT_FALSE(b.IsBound());
    const std::array<std::uint8_t, 1> one{7};
    EXPECT_FALSE(b.Send(loopback, a.LocalPort(), one));
}

TEST(UdpEndpoint, ABatchIsTakenInOneCallInOrderAndHeldSendsGoOutInOrderWhenTheHoldEnds) {
    UdpEndpoint a, b;
    a.Bind(loopback, 0);
    b.Bind(loopback, 0);
    auto inbox = std::make_unique<UdpEndpoint::Inbox>();
    EXPECT_EQ(b.ReceiveMany(*inbox), 0u) << "nothing waits yet and the socket must not block";

    // More than one batch, held: nothing leaves until the hold ends (past a full batch, one batch
    // does), and then everything in the order sent.
    constexpr std::size_t count = UdpEndpoint::kBatch + 8;
    {
        const UdpEndpoint::Held held(a);
        // The loop sends one short of kBatch, so no full batch is held yet and the 50 ms poll must
        // see nothing.
        for (std::size_t i = 0; i < UdpEndpoint::kBatch - 1; ++i) {
            // The first byte carries the send index. The cast and the expected vector below wrap
            // alike, so the order check holds for any count.
            const std::array<std::uint8_t, 2> msg{static_cast<std::uint8_t>(i), 0xAB};
            ASSERT_TRUE(a.Send(loopback, b.LocalPort(), msg));
        }
        pollfd p{b.Fd(), POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 50), 0) << "a held datagram left early";
        for (std::size_t i = UdpEndpoint::kBatch - 1; i < count; ++i) {
            const std::array<std::uint8_t, 2> msg{static_cast<std::uint8_t>(i), 0xAB};
            ASSERT_TRUE(a.Send(loopback, b.LocalPort(), msg));
        }
    }
    std::vector<std::uint8_t> order;
    // The loop ends once every datagram is in, or after a 2-second wait sees nothing. A lost
    // datagram then shows as a shorter order instead of a hang.
    while (order.size() < count && waitReadable(b)) {
        const std::size_t n = b.ReceiveMany(*inbox);
        ASSERT_LE(n, UdpEndpoint::kBatch);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(inbox->From[i].Address, loopback);
            EXPECT_EQ(inbox->From[i].Port, a.LocalPort());
            ASSERT_EQ(inbox->Bytes(i).size(), 2u);
            order.push_back(inbox->Bytes(i)[0]);
        }
    }
    std::vector<std::uint8_t> sent(count);
    for (std::size_t i = 0; i < count; ++i)
        sent[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(order, sent);

    // A datagram longer than a batch's buffer is cut to it, never written past it.
    const std::vector<std::uint8_t> big(UdpEndpoint::kMaxDatagram + 100, 7);
    ASSERT_TRUE(a.Send(loopback, b.LocalPort(), big));
    ASSERT_TRUE(waitReadable(b));
    ASSERT_EQ(b.ReceiveMany(*inbox), 1u);
    // 100 bytes over kMaxDatagram are sent, and Size reports the kMaxDatagram bytes kept.
    EXPECT_EQ(inbox->From[0].Size, UdpEndpoint::kMaxDatagram);
}

} // namespace
} // namespace zjh::server
