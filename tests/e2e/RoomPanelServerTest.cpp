// Two room panels against the real zjh-server's room service over loopback: login, the recipient
// lists, a chat line relayed to both, the refusal of an empty line, a gift with its notice and
// balances, and a microphone request reaching the engine.
#include "ServerProcess.h"

#include "platform/av/RecordingAvEngine.h"
#include "platform/gui/SkinButton.h"
#include "platform/net/UdpPeer.h"
#include "room/TEwebView.h"
#include "room/TavNetMng.h"
#include "room/TfrmMainForm.h"
#include "room/TfrmRecvForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zjh::e2e {
namespace {

constexpr std::int32_t kTable = 1;

class RoomPanelServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start()) << server.Log();
        ASSERT_GE(server.Logins().size(), 2u);
        setup.appDir = dir.path() + "/"; // no skin, no player: the panel still works
        setup.showMessage = [this](const QString& text) { messages.push_back(text); };
        for (int k = 0; k < 2; ++k) {
            setup.engine = &engines[k];
            panels[k] = std::make_unique<TfrmMainForm>(nullptr, setup);
        }
    }

    void Connect(int k) {
        const DemoLogin& login = server.Logins()[static_cast<std::size_t>(k)];
        panels[k]->Connect(testing::UdpPeer::kLoopback, TavNetMng::RoomPort(server.Port()), kTable,
                           login.UserId, login.Password);
    }
    std::int32_t Id(int k) const {
        return static_cast<std::int32_t>(server.Logins()[static_cast<std::size_t>(k)].UserId);
    }
    QComboBox* Recipients(int k) { return panels[k]->findChild<QComboBox*>("C_Give_T"); }

    QTemporaryDir dir;
    ServerProcess server;
    RecordingAvEngine engines[2];
    RoomSetup setup;
    std::vector<QString> messages;
    std::unique_ptr<TfrmMainForm> panels[2];
};

TEST_F(RoomPanelServerTest, TwoPanelsChatGiveAndSpeakThroughTheRoomService) {
    Connect(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels[0]->OwnRoomId() == Id(0); }, 5000)) << server.Log();
    EXPECT_TRUE(panels[0]->KeepAliveRunning());
    EXPECT_NE(panels[0]->Link().ConnId, 0u);
    EXPECT_EQ(panels[0]->Gifts().offered(), 10u);
    Connect(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Recipients(0)->findData(Id(1)) >= 0; }, 5000)) << server.Log();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Recipients(1)->findData(Id(0)) >= 0; }, 5000));
    EXPECT_EQ(Recipients(0)->count(), 1); // never the player's own entry
    const QString name1 = Recipients(0)->itemText(0);

    // A line from panel 1 comes back to both: named at panel 0, as the player's own at panel 1.
    auto* input = panels[1]->findChild<QLineEdit*>("E_Input");
    input->setText(QStringLiteral("<b>大家好</b>"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panels[0]->ChatView().BodyHtml().contains(QStringLiteral("大家好")); }, 5000));
    EXPECT_TRUE(panels[0]->ChatView().BodyHtml().contains(name1.toHtmlEscaped() + ": </tt>"));
    EXPECT_TRUE(panels[0]->ChatView().BodyHtml().contains(QStringLiteral("&lt;b&gt;大家好&lt;/b&gt;")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panels[1]->ChatView().BodyHtml().contains(QStringLiteral("您: ")); }, 5000));

    // An empty line is refused to its sender alone.
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels[1]->NoticeShown(); }, 5000));
    EXPECT_FALSE(panels[0]->NoticeShown());

    // A gift from panel 1 to panel 0's player: both see the line, both report the balances.
    std::vector<std::array<std::int32_t, 4>> gifts[2];
    for (int k = 0; k < 2; ++k)
        panels[k]->OnGift = [&gifts, k](std::int32_t g, std::int32_t r, std::int32_t gc, std::int32_t rc) {
            gifts[k].push_back({g, r, gc, rc});
        };
    Recipients(1)->setCurrentIndex(Recipients(1)->findData(Id(0)));
    QTest::mouseClick(panels[1]->findChild<QToolButton*>("gb_1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gifts[0].size() == 1 && gifts[1].size() == 1; }, 5000))
        << server.Log();
    EXPECT_TRUE(messages.empty());
    const std::int32_t price = panels[1]->Gifts().entries[0].price;
    // The receiver's balance is the service's business; the giver pays the price.
    EXPECT_EQ(gifts[0], gifts[1]);
    EXPECT_EQ(gifts[1][0][0], Id(1));
    EXPECT_EQ(gifts[1][0][1], Id(0));
    EXPECT_EQ(gifts[1][0][2], panels[1]->OwnCoins() - price);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panels[0]->ChatView().BodyHtml().contains(QStringLiteral("您: ")));

    // Panel 0 asks for the microphone: its sender starts on the slot's media port.
    QTest::mouseClick(panels[0]->findChild<SkinButton*>("B_UpMic"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engines[0].SendersMade() == 1; }, 5000)) << server.Log();
    const auto calls = engines[0].CallsOf("sender1");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_TRUE(calls[1].starts_with("Start(" + std::to_string(Id(0)) + ",16777343,")) << calls[1];
    EXPECT_EQ(engines[1].SendersMade(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels[1]->RecvForm(0).UserId() == Id(0); }, 5000));

    panels[0].reset();
    panels[1].reset();
    EXPECT_EQ(server.Stop(), 0);
}

} // namespace
} // namespace zjh::e2e
