// A launch argument given to the window's creation sends the login before the table is built,
// once: the login that follows takes it over without sending it again.
#include "app/TFrmZjh.h"
#include "net/uZjhProtocol.h"
#include "tests/platform/net/UdpPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zjh::testing {
namespace {

TEST(EarlyLogin, TheLoginGoesOutBeforeTheTableIsBuiltAndOnlyOnce) {
    UdpPeer server;
    QDir::setCurrent(QStringLiteral(ZJH_APP_DIR));
    const LaunchArgument launch{0x0100007F, server.port(), 17, 1001, "pw"};
    TFrmZjh window(QStringLiteral(ZJH_APP_DIR "/"), nullptr, launch);
    ASSERT_TRUE(window.Complete());
    // Sent while the window was being built, before any LogIn.
    const auto first = server.receive(std::chrono::milliseconds(1000));
    ASSERT_TRUE(first);
    const auto login = decode<LoginRequest>(first->bytes);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userId, 1001u);
    EXPECT_EQ(login->position, 17);

    ASSERT_TRUE(window.LogIn(launch));
    int logins = 0, beats = 0;
    while (const auto d = server.receive(std::chrono::milliseconds(300))) {
        logins += decode<LoginRequest>(d->bytes).has_value();
        beats += decode<Heartbeat>(d->bytes).has_value();
    }
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(beats, 1);

    // The reply that arrived before the poll existed is handled all the same.
    LoginReply reply;
    reply.player.userId = 1001;
    reply.player.position = 17;
    reply.player.coins = 5000;
    ASSERT_TRUE(server.sendTo(first->fromPort, encode(reply)));
    // The reply comes through the network thread: wait for it, up to two seconds.
    for (int i = 0; i < 200 && !window.LoginResult(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(window.LoginResult(), 0);
}

} // namespace
} // namespace zjh::testing
