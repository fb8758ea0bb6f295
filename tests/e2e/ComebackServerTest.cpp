// A dropped line in the middle of the player's turn, with the real table window against the real
// zjh-server and real bots, through a relay the test can cut: back within the server's grace, the
// client logs in again by itself and shows the same round, and its coins agree with the server's at
// the round's end; back after the grace, the seat-lost box tells the player.
#include "TableAtServer.h"
#include "UdpRelay.h"

#include "app/TPlayerActions.h"
#include "app/TRoundFlow.h"
#include "app/TableComeback.h"
#include "platform/net/UdpPeer.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Lable.h"
#include "table/TZjhUser.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace zjh::e2e {
namespace {

class ComebackServerTest : public TableAtServer {
protected:
    // `grace` seconds of silence end a session.
    void Serve(int grace) {
        ASSERT_NO_FATAL_FAILURE(StartServerAndWindow(QuickTableSettings(
            "AbsentSeconds=600\nHeartbeatTimeoutSeconds=" + std::to_string(grace) + "\n")));
        relay = std::make_unique<UdpRelay>(server.Port());
        ASSERT_NE(relay->Port(), 0);
        window->AskSitAgain = [this](const QString& text) {
            told.push_back(text);
            return true;
        };
        // The player logs in through the relay; the bots talk to the server directly.
        const LaunchArgument launch{testing::UdpPeer::kLoopback, relay->Port(), 6, Me().UserId,
                                    Me().Password};
        ASSERT_TRUE(window->LogIn(launch));
        ASSERT_TRUE(Until([&] { return window->Seated(); }, 10)) << server.Log();
        ASSERT_NO_FATAL_FAILURE(StartBots());
    }
    std::int64_t MyServerCoins() const {
        for (const auto& [id, coins] : server.Coins())
            if (id == Me().UserId) return coins;
        return -1;
    }
    bool OwnTurn() const {
        return window->View().round->RoundRunning() &&
               window->View().Seat(5).PlayState() == TZjhUser::PlayPlaying &&
               window->View().foldButton->Visible();
    }
    // What the table shows of the round: each seat's player, state and coins, the pot, the stake.
    std::string Table() const {
        const TableView& v = window->View();
        std::string shown;
        for (int k = 0; k < 6; ++k)
            shown += QStringLiteral("seat %1: %2 %3 %4 %5; ")
                         .arg(k)
                         .arg(v.Seat(k).UserId())
                         .arg(v.Seat(k).Shown())
                         .arg(v.Seat(k).PlayState())
                         .arg(v.Seat(k).Coins())
                         .toStdString();
        return shown + "pot " + v.potLabel->Caption().toStdString() + ", " +
               v.stakeLabel->Caption().toStdString();
    }
    // Readies until the player is dealt in and its turn comes (the bots may end a round first),
    // once both bots are at the table: one joining while the line is cut is seen only after it.
    void PlayUntilOwnTurn() {
        ASSERT_TRUE(Until(
            [&] {
                int shown = 0;
                for (int k = 0; k < 6; ++k)
                    shown += window->View().Seat(k).Shown() ? 1 : 0;
                return shown == 3;
            },
            20))
            << bots.Log();
        for (int round = 0; round < 5 && !OwnTurn(); ++round) {
            if (window->View().readyButton->Visible()) window->View().actions->Ready();
            Until([&] { return OwnTurn() || !window->View().readyButton->Visible(); }, 5);
            Until([&] { return OwnTurn() || window->View().readyButton->Visible(); }, 60);
        }
        ASSERT_TRUE(OwnTurn()) << server.Log() << bots.Log();
    }
    // The line drops; the player bets into it, which the client notices as the lost answer.
    void DropDuringTheTurn() {
        relay->Cut(true);
        window->View().actions->Follow();
        ASSERT_TRUE(Until([&] { return window->Comeback().Down(); }, 10));
        EXPECT_TRUE(window->Comeback().Label()->Visible());
        EXPECT_EQ(window->Comeback().Label()->Caption(), QStringLiteral("网络中断，正在重新连接…"));
    }
    static void Wait(int seconds) {
        Until([] { return false; }, seconds);
    }

    std::unique_ptr<UdpRelay> relay;
    std::vector<QString> told;
};

TEST_F(ComebackServerTest, BackWithinTheGraceTheSameRoundShowsAgainAndNoCoinIsLost) {
    Serve(60);
    PlayUntilOwnTurn();
    const std::int64_t dealtCoins = MyServerCoins();
    const std::string before = Table();
    DropDuringTheTurn();
    Wait(18);
    EXPECT_TRUE(window->Comeback().Down()) << "nothing comes through the cut line";
    relay->Cut(false);

    // The bet never reached the server: the same round shows again with the player to act.
    ASSERT_TRUE(Until([&] { return !window->Comeback().Down() && OwnTurn(); }, 15)) << server.Log();
    EXPECT_FALSE(window->Comeback().Label()->Visible());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(window->View().Seat(5).Coins(), dealtCoins);
    EXPECT_EQ(Table(), before) << "every seat, the pot and the stake as before the drop";

    // The round plays on: a bet, then a fold at the next turn, and the coins agree at the end.
    window->View().actions->Follow();
    ASSERT_TRUE(Until([&] { return OwnTurn() || !window->View().round->RoundRunning(); }, 40));
    if (OwnTurn()) window->View().actions->Fold();
    ASSERT_TRUE(Until([&] { return !window->View().round->RoundRunning(); }, 40)) << server.Log();
    // The player did not ready again, so a next round of the bots leaves its coins alone.
    EXPECT_EQ(window->View().Seat(5).Coins(), MyServerCoins());
    EXPECT_NE(MyServerCoins(), dealtCoins) << "the round settled with the bet made after the comeback";
    const std::string log = server.Log();
    EXPECT_EQ(Count(log, "session ends"), 0) << log;
    EXPECT_EQ(Count(log, MyLogins()), 1) << log;
    EXPECT_EQ(Count(log, MyRoomJoins()), 2) << "the room is joined again after the comeback: " << log;
}

TEST_F(ComebackServerTest, BackAfterTheGraceTheSeatLostBoxShowsAndSittingAgainSeatsThePlayer) {
    Serve(25);
    PlayUntilOwnTurn();
    DropDuringTheTurn();
    Wait(30);
    relay->Cut(false);

    ASSERT_TRUE(Until([&] { return !told.empty(); }, 15)) << server.Log();
    EXPECT_EQ(told.front(), QStringLiteral("与游戏服务器的连接中断过，您的座位已结束。"));
    ASSERT_TRUE(Until([&] { return window->Seated() && window->View().Seat(5).Shown(); }, 10))
        << server.Log();
    EXPECT_FALSE(window->Comeback().Down());
    EXPECT_FALSE(window->Comeback().Label()->Visible());
    const std::string log = server.Log();
    EXPECT_EQ(Count(log, "session ends (silent too long): user " + std::to_string(Me().UserId)), 1) << log;
    // The hand was lost with the seat; what the table shows now is what the server holds.
    ASSERT_TRUE(Until([&] { return window->View().Seat(5).Coins() == MyServerCoins(); }, 10));
}

// A first login lost on the way (here a cut line; a crowded password-check queue sets a login
// aside just as silently) is sent again until answered: the player sits within the wait.
TEST_F(ComebackServerTest, ALostFirstLoginIsSentAgainAndThePlayerSits) {
    ASSERT_NO_FATAL_FAILURE(StartServerAndWindow(QuickTableSettings("")));
    relay = std::make_unique<UdpRelay>(server.Port());
    ASSERT_NE(relay->Port(), 0);
    relay->Cut(true);
    const LaunchArgument launch{testing::UdpPeer::kLoopback, relay->Port(), 6, Me().UserId, Me().Password};
    ASSERT_TRUE(window->LogIn(launch));
    Wait(3);
    EXPECT_GT(relay->Dropped(), 0);
    EXPECT_FALSE(window->Seated());
    relay->Cut(false);
    ASSERT_TRUE(Until([&] { return window->Seated(); }, 8)) << server.Log();
    EXPECT_EQ(Count(server.Log(), MyLogins()), 1) << server.Log();
}

} // namespace
} // namespace zjh::e2e
