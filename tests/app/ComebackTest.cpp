// The table window's side of a dropped line, against a scripted server that stops answering: the
// table says so, drops what comes for the old seat, logs in again with a heartbeat before each
// login, rebuilds from what follows the answer (once more for an answer that comes twice), keeps
// dropping replies that carry another key, and tells the player when the server had ended the seat.
#include "TableFixture.h"

#include "app/TPlayerActions.h"
#include "app/TableComeback.h"
#include "app/TableView.h"
#include "sprite/TD2_Lable.h"
#include "table/TZjhUser.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zjh::testing {
namespace {

class ComebackTest : public TableFixture {
protected:
    // Seated with bob, then the line goes quiet after the player readies; the client's port.
    std::uint16_t DropTheLine() {
        Accept(5000);
        Seat({Player(2002, "bob", 3000, 12)}, 5000);
        window->View().actions->Ready();
        std::uint16_t port = 0;
        while (const auto d = server.receive(std::chrono::milliseconds(100)))
            port = d->fromPort;
        EXPECT_NE(port, 0);
        EXPECT_TRUE(Spin([&] { return window->Comeback().Down(); }, 8000));
        return port;
    }
    // Runs the event loop until `done`, taking what the client sends; false after `ms`.
    template <class Pred> bool Spin(Pred done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            while (const auto d = server.receive(std::chrono::milliseconds(0)))
                sent.push_back(d->bytes);
        }
        return true;
    }
    void Send(std::uint16_t port, const wire::Bytes& record) {
        ASSERT_TRUE(server.sendTo(port, record));
        // The record crosses the link's receive thread; the poll handles it on a later pass.
        Spin([] { return false; }, 100);
    }
    LoginReply Answer(std::int32_t key) {
        LoginReply r;
        r.player = Player(kMyId, "me", 4990, kMyPosition);
        r.tableKey = key;
        r.ante = 10;
        r.openUnit = 20;
        r.blindUnit = 10;
        r.oneBetMax = 1000;
        r.personalMax = 100000;
        return r;
    }
    TableSnapshot With(std::uint32_t other, const char* name) {
        TableSnapshot s;
        s.players[0] = Player(kMyId, "me", 4990, kMyPosition);
        s.players[1] = Player(other, name, 2000, 13);
        return s;
    }
    std::vector<std::uint32_t> Shown() const {
        std::vector<std::uint32_t> ids;
        for (int k = 0; k < 6; ++k)
            if (window->View().Seat(k).Shown()) ids.push_back(window->View().Seat(k).UserId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<wire::Bytes> sent;
};

TEST_F(ComebackTest, TheClientLogsInAgainAndRebuildsTheTableFromWhatFollowsTheAnswer) {
    const std::uint16_t port = DropTheLine();
    EXPECT_TRUE(window->Comeback().Label()->Visible());
    // Each probe is the heartbeat with the old key, then the login with the same account and position.
    ASSERT_TRUE(Spin([&] { return sent.size() >= 4; }, 5000));
    const auto beat = decode<Heartbeat>(sent[0]);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->tableKey, 77);
    const auto login = decode<LoginRequest>(sent[1]);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userId, kMyId);
    EXPECT_EQ(login->position, kMyPosition);
    EXPECT_TRUE(decode<Heartbeat>(sent[2]) && decode<LoginRequest>(sent[3]))
        << "again after the retry period";

    // What still comes for the old seat is not shown.
    Send(port, encode(PlayerLeft{12, LeaveReason::Left}));
    EXPECT_EQ(Shown(), (std::vector<std::uint32_t>{kMyId, 2002}));

    // The answer clears the table; the snapshot after it fills it again.
    Send(port, encode(Answer(77)));
    Send(port, encode(With(3003, "carol")));
    EXPECT_FALSE(window->Comeback().Down());
    EXPECT_FALSE(window->Comeback().Label()->Visible());
    EXPECT_EQ(Shown(), (std::vector<std::uint32_t>{kMyId, 3003}));
    EXPECT_EQ(window->View().Seat(5).Coins(), 4990);
    // The round as the server sends it again: the player's own bet counts into its stake.
    Send(port, encode(RoundStart{kMyPosition}));
    Send(port, encode(BetMade{10, kMyPosition, 13, false, 4980, 30}));
    EXPECT_EQ(window->View().stakeLabel->Caption(), QStringLiteral("您已投注：20"));
    EXPECT_EQ(window->View().Seat(5).Coins(), 4980);

    // An earlier login answered late: the table is built once more from what follows it.
    Send(port, encode(Answer(77)));
    Send(port, encode(With(4004, "dave")));
    EXPECT_EQ(Shown(), (std::vector<std::uint32_t>{kMyId, 4004}));
    // A reply with another key is still nobody's answer.
    LoginReply forged = Answer(99);
    forged.result = 1;
    Send(port, encode(forged));
    EXPECT_TRUE(window->Seated());
    EXPECT_EQ(window->View().link->TableKey, 77);
    EXPECT_TRUE(seatLostTexts.empty());
}

TEST_F(ComebackTest, ASeatTheServerEndedMeanwhileIsToldWhenTheLoginIsAnswered) {
    const std::uint16_t port = DropTheLine();
    Send(port, encode(PlayerLeft{-1, LeaveReason::NoSession}));
    EXPECT_TRUE(seatLostTexts.empty()) << "told once the login is answered, with the new seat's key";
    sitAgain = true;
    Send(port, encode(Answer(88)));
    ASSERT_EQ(seatLostTexts,
              (std::vector<QString>{QStringLiteral("与游戏服务器的连接中断过，您的座位已结束。")}));
    EXPECT_FALSE(window->Comeback().Down());
    // Sitting again logs in once more (the heartbeat that waits with it follows) and takes that answer.
    ASSERT_TRUE(Spin([&] { return sent.size() >= 2 && decode<LoginRequest>(sent[sent.size() - 2]); }, 2000));
    Send(port, encode(Answer(88)));
    EXPECT_TRUE(window->Seated());
    EXPECT_EQ(window->View().link->TableKey, 88);
}

} // namespace
} // namespace zjh::testing
