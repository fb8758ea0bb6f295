#pragma once
// A real table window over the build's default installation, logged in to a scripted game server
// on loopback: tests feed it the server's records and read what its buttons send.
#include "app/TFrmZjh.h"
#include "app/TRoundFlow.h"
#include "app/TTableChat.h"
#include "net/uZjhProtocol.h"
#include "tests/platform/net/UdpPeer.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace zjh::testing {

class TableFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t kMyPosition = 17; // table 2, seat 5 on screen
    static constexpr std::uint32_t kMyId = 1001;

    void SetUp() override { Open(); }

    // A fresh window, logged in again: for tables of cases that each need a new table.
    void Reopen() {
        window.reset();
        while (server.receive(std::chrono::milliseconds(50))) {
        }
        Open();
    }

    void Open() {
        // The seats' marks, rank titles and faces are found relative to the current folder, as
        // the play script starts the client in its own folder.
        QDir::setCurrent(QStringLiteral(ZJH_APP_DIR));
        window = std::make_unique<TFrmZjh>(QStringLiteral(ZJH_APP_DIR "/"));
        ASSERT_TRUE(window->Complete());
        // The program's end after a round is a modal box; tests count it instead.
        window->View().round->OnTooFewCoins = [this] { ++tooFewCoins; };
        // So is the question after a lost seat: tests answer it, 关闭 unless they say otherwise.
        window->AskSitAgain = [this](const QString& text) {
            seatLostTexts.push_back(text);
            return sitAgain;
        };
        window->View().chat->ShowMessage = [this](const QString&) { ++messages; };
        ASSERT_TRUE(window->LogIn(LaunchArgument{0x0100007F, server.port(), kMyPosition, kMyId, "pw"}));
        ASSERT_TRUE(Next<LoginRequest>());
    }

    // The next request of kind Record the client sent, skipping heartbeats.
    template <class Record> std::optional<Record> Next(int waitMs = 1000) {
        while (const auto d = server.receive(std::chrono::milliseconds(waitMs))) {
            if (auto r = decode<Record>(d->bytes)) return r;
            if (!decode<Heartbeat>(d->bytes)) return std::nullopt;
        }
        return std::nullopt;
    }
    // True when nothing but heartbeats arrives within `waitMs`.
    bool Silent(int waitMs = 200) {
        while (const auto d = server.receive(std::chrono::milliseconds(waitMs)))
            if (!decode<Heartbeat>(d->bytes)) return false;
        return true;
    }

    void Feed(const wire::Bytes& record) { ASSERT_TRUE(window->View().dispatcher->Dispatch(record)); }

    // Accepts the login with these units: ante, open unit, blind unit, one-bet and personal maxima.
    void Accept(std::int32_t coins, std::int32_t ante = 10, std::int32_t open = 20, std::int32_t blind = 10,
                std::int32_t oneMax = 1000, std::int32_t personalMax = 100000) {
        LoginReply r;
        r.player = Player(kMyId, "me", coins, kMyPosition);
        r.tableKey = 77;
        r.ante = ante;
        r.openUnit = open;
        r.blindUnit = blind;
        r.oneBetMax = oneMax;
        r.personalMax = personalMax;
        Feed(encode(r));
    }

    static PlayerRecord Player(std::uint32_t id, std::string name, std::int32_t coins,
                               std::int32_t position) {
        PlayerRecord p;
        p.userId = id;
        p.name = std::move(name);
        p.coins = coins;
        p.position = position;
        return p;
    }

    // Seats the player and the others (position, user id, coins), then starts a round.
    void Seat(std::initializer_list<PlayerRecord> others, std::int32_t myCoins) {
        TableSnapshot snapshot;
        snapshot.players[0] = Player(kMyId, "me", myCoins, kMyPosition);
        std::size_t i = 1;
        for (const PlayerRecord& p : others)
            snapshot.players[i++] = p;
        Feed(encode(snapshot));
    }

    testing::UdpPeer server;
    std::unique_ptr<TFrmZjh> window;
    int tooFewCoins = 0;
    std::vector<QString> seatLostTexts;
    bool sitAgain = false;
    int messages = 0;
};

} // namespace zjh::testing
