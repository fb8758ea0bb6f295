// A newcomer's first game, with the real table window against the real zjh-server and real bots on
// loopback: a player who does not ready up keeps the seat, one absent too long is told and sits
// again with one click, and a wrong password followed by the right one seats the player with one
// game session and one room session, from the launch argument and from the dialog.
#include "TableAtServer.h"

#include "app/TFrmLoginForm.h"
#include "app/TPlayerActions.h"
#include "app/TRoundFlow.h"
#include "platform/net/UdpPeer.h"
#include "sprite/TD2_Lable.h"
#include "table/TZjhUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace zjh::e2e {
namespace {

class NewcomerServerTest : public TableAtServer {
protected:
    void Serve(int absentSeconds) {
        ASSERT_NO_FATAL_FAILURE(StartServerAndWindow(
            QuickTableSettings("AbsentSeconds=" + std::to_string(absentSeconds) + "\n")));
    }
    LaunchArgument Launch(const std::string& password) const {
        return {testing::UdpPeer::kLoopback, server.Port(), 6, Me().UserId, password};
    }
};

TEST_F(NewcomerServerTest, APlayerWhoIsNotReadySitsTheRoundOutKeepsTheSeatAndPlaysTheNext) {
    Serve(600);
    window->AskSitAgain = [](const QString& text) {
        ADD_FAILURE() << "the seat was lost: " << text.toStdString();
        return false;
    };
    ASSERT_TRUE(window->LogIn(Launch(Me().Password)));
    ASSERT_TRUE(Until([&] { return window->Seated(); }, 10)) << server.Log();
    StartBots();
    ASSERT_TRUE(Until([&] { return window->View().round->RoundRunning(); }, 20))
        << server.Log() << bots.Log();
    EXPECT_TRUE(window->View().round->SitsOut(5));
    EXPECT_TRUE(window->View().Seat(5).Shown());
    EXPECT_TRUE(window->View().sitOutLabel->Visible());
    EXPECT_EQ(window->View().Seat(5).PlayState(), TZjhUser::PlayNone);

    // 开始 during the bots' round counts for the next one, which deals the player in.
    window->View().actions->Ready();
    ASSERT_TRUE(Until([&] { return window->View().Seat(5).PlayState() == TZjhUser::PlayPlaying; }, 60))
        << server.Log() << bots.Log();
    EXPECT_TRUE(window->Seated());
    EXPECT_EQ(Count(server.Log(), MyLogins()), 1);
}

TEST_F(NewcomerServerTest, APlayerAbsentTooLongIsToldAndSitsAgainWithOneClick) {
    Serve(2);
    std::vector<QString> told;
    window->AskSitAgain = [&](const QString& text) {
        told.push_back(text);
        return true;
    };
    ASSERT_TRUE(window->LogIn(Launch(Me().Password)));
    ASSERT_TRUE(Until([&] { return window->Seated(); }, 10)) << server.Log();
    StartBots();
    ASSERT_TRUE(Until([&] { return !told.empty(); }, 60)) << server.Log() << bots.Log();
    EXPECT_EQ(told.front(), QStringLiteral("您很久没有准备，已离开座位。"));
    // One click: a fresh login seats the player again, with the bots.
    ASSERT_TRUE(Until(
        [&] { return window->Seated() && window->View().Seat(5).Shown() && window->View().Seat(0).Shown(); },
        10))
        << server.Log();
    EXPECT_EQ(Count(server.Log(), MyLogins()), 2);
    EXPECT_EQ(Count(server.Log(), "session ends (absent too long): user " + std::to_string(Me().UserId)), 1);
    EXPECT_EQ(Count(server.Log(), MyRoomJoins()), 1) << "the room session lives on";
}

// Answers the refusal box and fills the login dialog: the wrong password first, then the right one.
class LoginDriver {
public:
    LoginDriver(const ServerProcess& server, std::string wrong, std::string right)
        : server_(server), wrong_(std::move(wrong)), right_(std::move(right)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
        timer_.start();
    }
    int boxes = 0, dialogs = 0;

private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++boxes;
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        } else if (auto* dialog = dynamic_cast<TFrmLoginForm*>(modal)) {
            if (dialogs++ == 0) {
                dialog->E_IP->setText("127.0.0.1");
                dialog->E_Port->setText(QString::number(server_.Port()));
                dialog->E_UserId->setText(QString::number(server_.Logins()[0].UserId));
                dialog->E_Pos->setText("6");
            }
            dialog->E_Password->setText(
                QString::fromStdString(dialogs == 1 && !wrong_.empty() ? wrong_ : right_));
            dialog->B_OkClick();
        }
    }
    const ServerProcess& server_;
    std::string wrong_, right_;
    QTimer timer_;
};

class WrongPasswordTest : public NewcomerServerTest {
protected:
    // A wrong password, then the right one: one game session and one room session.
    void WrongThenRight(bool byDialog) {
        Serve(600);
        LoginDriver driver(server, byDialog ? "wrong" : "", Me().Password);
        ASSERT_TRUE(byDialog ? window->LogIn(std::nullopt) : window->LogIn(Launch("wrong")));
        // The program's own event loop: a closing message box must not end it.
        QTimer seated;
        QObject::connect(&seated, &QTimer::timeout, [&] {
            if (window->Seated() && Count(server.Log(), MyRoomJoins()) == 1) QApplication::exit(42);
        });
        seated.start(50);
        QTimer::singleShot(20000, [] { QApplication::exit(7); });
        ASSERT_EQ(QApplication::exec(), 42) << server.Log();
        EXPECT_EQ(driver.boxes, 1) << "帐号或者密码错误！";
        EXPECT_EQ(driver.dialogs, byDialog ? 2 : 1);
        EXPECT_TRUE(window->isVisible());
        const std::string log = server.Log();
        EXPECT_EQ(Count(log, MyLogins()), 1) << log;
        EXPECT_EQ(Count(log, MyRoomJoins()), 1) << log;
        EXPECT_EQ(Count(log, "room: login refused"), 0) << "the room is joined only with the accepted login";
    }
};

TEST_F(WrongPasswordTest, FromTheLaunchArgument) {
    WrongThenRight(false);
}

TEST_F(WrongPasswordTest, FromTheDialog) {
    WrongThenRight(true);
}

} // namespace
} // namespace zjh::e2e
