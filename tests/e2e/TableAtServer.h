#pragma once
// What the table window's end-to-end tests share: the real window in the client's folder, the real
// zjh-server with quick rounds, and two real bots at table 1, all on loopback.
#include "BotProcess.h"
#include "ServerProcess.h"

#include "app/TFrmZjh.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace zjh::e2e {

// Quick rounds: the table starts 1 s after two players are ready, 1 s after the last round.
// `more` adds lines of the [table] section.
inline std::string QuickTableSettings(const std::string& more) {
    return "[table]\nReadyWaitSeconds=1\nAfterRoundWaitSeconds=1\n" + more;
}

// How often `needle` occurs in `text`.
inline int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

class TableAtServer : public ::testing::Test {
protected:
    // The server with `settings`, then the table window, not yet logged in.
    void StartServerAndWindow(const std::string& settings) {
        server.UseSettings(settings);
        ASSERT_TRUE(server.Start()) << server.Log();
        ASSERT_GE(server.Logins().size(), 3u);
        QDir::setCurrent(QStringLiteral(ZJH_APP_DIR));
        window = std::make_unique<TFrmZjh>(QStringLiteral(ZJH_APP_DIR "/"));
        ASSERT_TRUE(window->Complete());
        window->TellNoLoginAnswer = [] { ADD_FAILURE() << "no answer to the login"; };
    }
    // Two bots at table 1, quick to ready and to play.
    void StartBots() {
        std::string accounts;
        for (std::size_t k = 1; k <= 2; ++k)
            accounts += (k > 1 ? "," : "") + std::to_string(server.Logins()[k].UserId) + ":" +
                        server.Logins()[k].Password;
        ASSERT_TRUE(bots.Start({"--port", std::to_string(server.Port()), "--accounts", accounts, "--table",
                                "1", "--think-ms", "50", "--seed", "7"}));
    }
    // The player: the first demo account; the bots play the next two.
    const DemoLogin& Me() const { return server.Logins()[0]; }
    std::string MyLogins() const { return "login: user " + std::to_string(Me().UserId) + " from"; }
    std::string MyRoomJoins() const { return "room: user " + std::to_string(Me().UserId) + " from"; }

    // Runs the event loop until `done` holds; false after `seconds`.
    static bool Until(const std::function<bool()>& done, int seconds) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > seconds * 1000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    ServerProcess server;
    BotProcess bots;
    std::unique_ptr<TFrmZjh> window;
};

} // namespace zjh::e2e
