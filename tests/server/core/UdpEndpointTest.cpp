#include "server/core/UdpEndpoint.h"

#include <gtest/gtest.h>

#include <array>
#include <poll.h>

namespace zjh::server {
namespace {

constexpr std::uint32_t loopback = 16777343;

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

} // namespace
} // namespace zjh::server
