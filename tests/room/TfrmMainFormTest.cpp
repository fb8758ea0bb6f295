// The room panel against a scripted room service on loopback that knows only the byte layout, and
// against the recording engine: login, keep-alive and logout on the wire, every received record
// with its effect, bounded lists, escaped chat, the empty-line notice, gifts and their player, and
// the order of engine calls as the speaker slots change.
#include "room/TfrmMainForm.h"
#include "room/RoomFixture.h"
#include "room/RoomRecords.h"
#include "room/TEwebView.h"
#include "room/TfrmRecvForm.h"
#include "room/VideoView.h"
#include "table/TForm1.h"

#include "platform/av/RecordingAvEngine.h"
#include "platform/gui/SkinButton.h"
#include "platform/net/UdpPeer.h"
#include "room/GiftPlayer.h"
#include "util/Gbk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>
#include <random>

namespace zjh {
namespace {

using namespace std::chrono_literals;
using testing::ByteBuilder;
using testing::Gift;
using testing::RoomFixture;
using testing::Slot;
using testing::UdpPeer;
using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

constexpr std::uint32_t kUser = 4242;
constexpr std::int32_t kOwnRoomId = 900;
constexpr std::int32_t kTable = 3;
constexpr std::uint32_t kConnId = 0x0A0B0C0D;

std::string Gbk(const char* utf8) {
    return toGbk(QString::fromUtf8(utf8));
}

class Panel : public ::testing::Test, protected RoomFixture {
protected:
    Panel() {
        WritePanelSkin();
        WriteVideoSkin();
        setup.appDir = App();
        setup.engine = &engine;
        setup.idleVideoPicture = App() + "none.bmp";
        setup.showMessage = [this](const QString& text) { messages.push_back(text); };
        // The table window brings its notice picture, as the real one does.
        setup.makeNotice = [](QWidget* parent) -> std::unique_ptr<QWidget> {
            return std::make_unique<TForm1>(parent);
        };
        table.resize(1100, 760);
        panel = std::make_unique<TfrmMainForm>(&table, setup);
    }

    void Connect() {
        panel->Connect(UdpPeer::kLoopback, service.port(), kTable, kUser, "secret");
        ASSERT_TRUE(service.receive()); // the login
    }

    // The reply with two gifts, both slots free.
    void LogIn(std::int32_t coins = 1000) {
        Feed(testing::LoginReply(kOwnRoomId, coins, kConnId, {}, {}, 2,
                                 {{101, 100, Gbk("玫瑰")}, {102, 500, Gbk("跑车")}}));
    }

    // Hands a record to the panel as the poll would.
    void Feed(const Bytes& bytes) { panel->HandleRoomMessage(bytes); }

    void Users(const std::vector<std::pair<std::int32_t, std::string>>& users) {
        Feed(testing::UserList(users, static_cast<std::int32_t>(users.size())));
    }

    QString Body() {
        QCoreApplication::processEvents();
        return panel->ChatView().BodyHtml();
    }

    QComboBox* Recipients() { return panel->findChild<QComboBox*>("C_Give_T"); }
    QToolButton* GiftButton(int n) { return panel->findChild<QToolButton*>(QString("gb_%1").arg(n)); }
    SkinButton* Button(const char* name) { return panel->findChild<SkinButton*>(name); }

    // The next datagram the service receives, pumping the panel's events meanwhile.
    std::optional<Bytes> Next(std::chrono::milliseconds timeout = 2000ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeout.count()) {
            if (auto d = service.receive(5ms)) return d->bytes;
            QCoreApplication::processEvents();
        }
        return std::nullopt;
    }

    UdpPeer service;
    RecordingAvEngine engine;
    RoomSetup setup;
    std::vector<QString> messages;
    QWidget table;
    std::unique_ptr<TfrmMainForm> panel;
};

TEST_F(Panel, LoginKeepAliveAndSixLogoutsOnTheWire) {
    EXPECT_EQ(panel->KeepAlivePeriod(), 20000ms); // the installed program's period
    setup.keepAlivePeriod = 300ms;
    panel = std::make_unique<TfrmMainForm>(&table, setup);
    service.receive(100ms); // the first panel's logouts
    while (service.receive(50ms)) {
    }

    panel->Connect(UdpPeer::kLoopback, service.port(), kTable, kUser, std::string(20, 'p'));
    EXPECT_EQ(Next(), Bytes(ByteBuilder().u8(1).i32(kTable).i32(kUser).text(std::string(16, 'p'), 17)));
    EXPECT_FALSE(Next(450ms)); // no keep-alive before the reply
    EXPECT_FALSE(panel->KeepAliveRunning());

    // The reply comes over the wire and is drained by the poll.
    const Bytes reply = testing::LoginReply(kOwnRoomId, 1000, kConnId, {}, {}, 1, {{101, 100, "x"}});
    ASSERT_TRUE(service.sendTo(panel->Link().LocalPort(), reply));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->OwnRoomId() == kOwnRoomId; }, 2000));
    EXPECT_TRUE(panel->KeepAliveRunning());
    EXPECT_EQ(panel->Link().ConnId, kConnId);

    // The first keep-alive one period after the reply, then one each period.
    QElapsedTimer clock;
    clock.start();
    const Bytes keepAlive = ByteBuilder().u8(4).i32(kTable).i32(kUser).i32(kConnId);
    EXPECT_EQ(Next(), keepAlive);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(Next(), keepAlive);
    EXPECT_GE(clock.elapsed(), 550);

    panel.reset();
    const Bytes logout = ByteBuilder().u8(3).i32(kTable).i32(kUser).i32(kConnId);
    for (int i = 0; i < 6; ++i) {
        const auto d = service.receive();
        EXPECT_EQ(d ? d->bytes : Bytes{}, logout) << i;
    }
    EXPECT_FALSE(service.receive(200ms)); // exactly six, and the keep-alive has stopped
}

// An unanswered login (lost, or set aside by a crowded server) goes out again until a reply comes.
TEST_F(Panel, AnUnansweredLoginIsSentAgainUntilAReplyComes) {
    panel->Connect(UdpPeer::kLoopback, service.port(), kTable, kUser, "secret");
    const auto first = Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(Next(2600ms), first) << "the same login again";
    LogIn();
    EXPECT_FALSE(Next(2600ms)) << "nothing more once answered (the keep-alive is 20 s away)";
}

TEST_F(Panel, RefusedOrMisSizedRepliesChangeNothing) {
    Connect();
    Bytes refused = testing::LoginReply(kOwnRoomId, 1000, kConnId, {}, {}, 2, {{101, 1, "a"}}, 1);
    Feed(refused);
    Bytes longer = testing::LoginReply(kOwnRoomId, 1000, kConnId, {}, {}, 2, {{101, 1, "a"}});
    longer.push_back(0);
    Feed(longer);
    Feed(Bytes(longer.begin(), longer.end() - 2));
    EXPECT_EQ(panel->OwnRoomId(), 0);
    EXPECT_FALSE(panel->KeepAliveRunning());
    EXPECT_EQ(panel->Link().ConnId, 0u);
    EXPECT_TRUE(GiftButton(1)->toolTip().isEmpty());
    Feed(testing::UserList({{7, "a"}}, 1, 2)); // a list with a non-zero result
    Feed({99, 1, 2, 3});                       // an unknown code
    Feed({});
    EXPECT_EQ(Recipients()->count(), 0);
}

TEST_F(Panel, ClaimedCountsAreBoundedToTheEntriesThatExist) {
    Connect();
    std::vector<Gift> gifts;
    for (int i = 0; i < 10; ++i)
        gifts.push_back({201 + i, 10 * i, "g" + std::to_string(i)});
    Feed(testing::LoginReply(kOwnRoomId, 1000, kConnId, {}, {}, 2147483647, gifts));
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(GiftButton(n)->toolTip().isEmpty()) << n;

    // A list claiming 200 entries: its six, without the player's own.
    std::vector<std::pair<std::int32_t, std::string>> users;
    for (int i = 0; i < 6; ++i)
        users.push_back({i == 2 ? kOwnRoomId : 10 + i, "user" + std::to_string(i)});
    Feed(testing::UserList(users, 200));
    ASSERT_EQ(Recipients()->count(), 5);
    EXPECT_EQ(Recipients()->itemText(4), "user5");
    EXPECT_EQ(Recipients()->itemData(4).toInt(), 15);
    panel->RemoveRecipient(15); // the table window's work when a player leaves
    EXPECT_EQ(Recipients()->findData(15), -1);
    EXPECT_EQ(Recipients()->count(), 4);
    // A negative count offers nothing.
    Feed(testing::UserList({{50, "late"}}, -1));
    EXPECT_EQ(Recipients()->count(), 4);
}

TEST_F(Panel, GiftButtonsGetTheirHintsAndGlyphsUpToTheCount) {
    QImage glyph = testing::SolidPicture(40, 40, Qt::red);
    glyph.setPixel(35, 35, qRgb(0, 0, 255));
    WritePicture("Gift/102.bmp", glyph);
    Connect();
    LogIn();
    EXPECT_EQ(GiftButton(1)->toolTip(),
              Qt::convertFromPlainText(QStringLiteral("名称：玫瑰\r\n价格：100 金币")));
    EXPECT_EQ(GiftButton(2)->toolTip(),
              Qt::convertFromPlainText(QStringLiteral("名称：跑车\r\n价格：500 金币")));
    EXPECT_TRUE(GiftButton(3)->toolTip().isEmpty());
    EXPECT_TRUE(GiftButton(1)->icon().isNull()); // Gift/101.bmp is missing
    const QImage shown = GiftButton(2)->icon().pixmap(QSize(30, 30)).toImage();
    EXPECT_EQ(shown.size(), QSize(30, 30)); // cut, not scaled
    EXPECT_EQ(shown.pixel(29, 29), qRgb(255, 0, 0));

    // A gift name with markup stays text in its hint.
    Feed(testing::LoginReply(kOwnRoomId, 1000, kConnId, {}, {}, 1, {{103, 1, "<b>x</b>"}}));
    EXPECT_TRUE(GiftButton(1)->toolTip().contains("&lt;b&gt;x&lt;/b&gt;"));
}

TEST_F(Panel, GiftRequestsNeedARecipientAndFiftyCoinsAtLogin) {
    Connect();
    LogIn(49);
    QTest::mouseClick(GiftButton(1), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("请先选中一个赠送对象"));
    Users({{77, "bob"}});
    EXPECT_EQ(Recipients()->currentIndex(), -1); // nobody is chosen for the player
    Recipients()->setCurrentIndex(0);
    QTest::mouseClick(GiftButton(1), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], QStringLiteral("金币不足，赠送失败"));
    EXPECT_FALSE(Next(100ms));

    LogIn(50); // 50 sends even the 500-coin gift
    QTest::mouseClick(GiftButton(2), Qt::LeftButton);
    EXPECT_EQ(Next(),
              Bytes(ByteBuilder().u8(31).i32(kTable).i32(kUser).i32(kConnId).i32(77).i32(102).i32(1)));
    QTest::mouseClick(GiftButton(3), Qt::LeftButton); // beyond the count: nothing at all
    EXPECT_FALSE(Next(100ms));
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(Panel, ChatMicrophoneRequestsGoOutAsTheUserAsks) {
    Connect();
    auto* input = panel->findChild<QLineEdit*>("E_Input");
    input->setText(QStringLiteral("你好"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(Next(), Bytes(ByteBuilder().u8(22).i32(kTable).i32(kUser).text(Gbk("你好"), 201)));
    EXPECT_TRUE(input->text().isEmpty());
    QTest::mouseClick(Button("B_ChatSend"), Qt::LeftButton); // an empty line goes out unchanged
    EXPECT_EQ(Next(), Bytes(ByteBuilder().u8(22).i32(kTable).i32(kUser).text("", 201)));
    EXPECT_TRUE(Body().isEmpty()); // shown only when the service echoes it

    EXPECT_FALSE(Button("B_DownMic")->isEnabled());
    QTest::mouseClick(Button("B_UpMic"), Qt::LeftButton);
    EXPECT_EQ(Next(), Bytes(ByteBuilder().u8(11).i32(kTable).i32(kUser).i32(0)));
    EXPECT_FALSE(Button("B_UpMic")->isEnabled());
    EXPECT_TRUE(Button("B_DownMic")->isEnabled());
    QTest::mouseClick(Button("B_DownMic"), Qt::LeftButton);
    EXPECT_EQ(Next(), Bytes(ByteBuilder().u8(12).i32(kTable).i32(kUser).i32(0)));
    EXPECT_TRUE(Button("B_UpMic")->isEnabled());
}

TEST_F(Panel, ChatLinesAreEscapedAndNamedFromTheRecipientList) {
    Connect();
    LogIn();
    Users({{7, "<b>&\""}});
    Feed(testing::Chat(7, "<b>&\""));
    Feed(testing::Chat(kOwnRoomId, "<i>me"));
    Feed(testing::Chat(8, "who?")); // no item for 8: an empty name
    Feed(testing::Chat(8, ""));     // an empty line from another: nothing
    const QString black = "<tt style=\"FONT-SIZE:10pt; COLOR: #000000\">";
    const QString red = "<tt style=\"FONT-SIZE:10pt; COLOR: #ED0707\">";
    EXPECT_EQ(Body(), "<div>" + black + "&lt;b&gt;&amp;&quot;: </tt>" + black +
                          "&lt;b&gt;&amp;&quot;</tt></Div>" + "<div>" + red + QStringLiteral("您: ") +
                          "</tt>" + red + "&lt;i&gt;me</tt></Div>" + "<div>" + black + ": </tt>" + black +
                          "who?</tt></Div>");
    // The same name again, and the player's own entry, are not added.
    Users({{9, "<b>&\""}, {kOwnRoomId, "me"}});
    EXPECT_EQ(Recipients()->count(), 1);
}

TEST_F(Panel, TheOwnEmptyEchoShowsOneNoticeForAboutASecond) {
    Connect();
    LogIn();
    Feed(testing::Chat(kOwnRoomId, ""));
    QWidget* notice = panel->Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible() || !table.isVisible());
    EXPECT_EQ(notice->parentWidget(), &table);
    EXPECT_EQ(notice->pos(), QPoint(1100 - 330, 760 - 70));
    Feed(testing::Chat(kOwnRoomId, "")); // while shown: no second notice
    EXPECT_EQ(panel->Notice(), notice);
    // The popups carry no meta-object of their own, so they are told apart by their C++ type.
    const auto notices = std::count_if(table.children().begin(), table.children().end(), [](QObject* child) {
        return dynamic_cast<TForm1*>(child) != nullptr;
    });
    EXPECT_EQ(notices, 1);
    EXPECT_NE(dynamic_cast<TForm1*>(notice), nullptr) << "the table's notice picture";
    EXPECT_TRUE(Body().isEmpty());

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->NoticeShown(); }, 3000));
    EXPECT_GE(clock.elapsed(), 800);
    EXPECT_EQ(panel->Notice(), nullptr);
    Feed(testing::Chat(kOwnRoomId, "")); // and it can come back
    EXPECT_NE(panel->Notice(), nullptr);
}

TEST_F(Panel, APluggedNoticeIsUsed) {
    int made = 0;
    setup.makeNotice = [&](QWidget* parent) {
        ++made;
        auto w = std::make_unique<QWidget>(parent);
        w->setObjectName("TForm1");
        return w;
    };
    panel = std::make_unique<TfrmMainForm>(&table, setup);
    Feed(testing::Chat(0, "")); // before the reply the player's id is 0
    EXPECT_EQ(made, 1);
    EXPECT_EQ(panel->Notice()->objectName(), "TForm1");
}

TEST_F(Panel, GiftNoticesWriteTheirLinesAndReportTheBalances) {
    Connect();
    LogIn();
    Users({{7, "ann"}, {8, "<bob>"}});
    std::vector<std::array<std::int32_t, 4>> events;
    panel->OnGift = [&](std::int32_t g, std::int32_t r, std::int32_t gc, std::int32_t rc) {
        events.push_back({g, r, gc, rc});
    };
    Feed(testing::GiftNoticeRecord(kOwnRoomId, 7, 102, 55, 66));
    Feed(testing::GiftNoticeRecord(8, kOwnRoomId, 101, -1, 2));
    Feed(testing::GiftNoticeRecord(7, 8, 999, 3, 4)); // an unknown gift: the first gift's name
    Feed(ByteBuilder().u8(33).zeros(33));             // one byte short: dropped
    const QString black = "<tt style=\"FONT-SIZE:10pt; COLOR: #000000\">";
    const QString red = "<tt style=\"FONT-SIZE:10pt; COLOR: #ED0707\">";
    EXPECT_EQ(Body(), "<div>" + red + QStringLiteral("您 </tt>") + red + QStringLiteral("送给  </tt>") + red +
                          "ann:</tt>" + red + QStringLiteral("一个跑车</tt></Div><div>") + black +
                          QStringLiteral("&lt;bob&gt; 送给  </tt>") + red + QStringLiteral("您: </tt>") +
                          black + QStringLiteral("一个玫瑰</tt></Div><div>") + black +
                          QStringLiteral("ann 送给  </tt>") + black +
                          QStringLiteral("&lt;bob&gt;: 一个玫瑰</tt></Div>"));
    EXPECT_EQ(events, (std::vector<std::array<std::int32_t, 4>>{
                          {kOwnRoomId, 7, 66, 55}, {8, kOwnRoomId, 2, -1}, {7, 8, 4, 3}}));
}

TEST_F(Panel, AHundredGiftNoticesInASecondRunOnePlayerAtATime) {
    // A stand-in player that records how it was called and notices overlapping runs.
    WriteFile("tovanixflash.exe", "#!/bin/sh\n"
                                  "d=$(dirname \"$0\")\n"
                                  "mkdir \"$d/running\" 2>/dev/null || echo overlap >> \"$d/player.log\"\n"
                                  "echo \"$#|$1|$(pwd)/\" >> \"$d/player.log\"\n"
                                  "sleep 0.2\n"
                                  "rmdir \"$d/running\"\n");
    QFile(App() + "tovanixflash.exe").setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    Connect();
    LogIn();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(service.sendTo(panel->Link().LocalPort(), testing::GiftNoticeRecord(7, 8, 101, 0, 0)));
        QTest::qWait(10);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Body().count("<div>") == 100; }, 3000));
    EXPECT_LT(clock.elapsed(), 2500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Player().Running(); }, 3000));

    QFile log(App() + "player.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList runs = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(runs.size(), 2);
    EXPECT_LE(runs.size(), 10); // about one a 200 ms run, not one per notice
    EXPECT_EQ(runs.size(), panel->Player().Started());
    for (const QString& run : runs)
        EXPECT_EQ(run, "1|" + App() + "Gift/101.swf|" + App());
}

TEST_F(Panel, AMissingPlayerIsIgnored) {
    Connect();
    LogIn();
    Feed(testing::GiftNoticeRecord(7, 8, 101, 0, 0));
    Feed(testing::GiftNoticeRecord(7, 8, 101, 0, 0));
    EXPECT_EQ(Body().count("<div>"), 2);
    EXPECT_EQ(panel->Player().Started(), 0);
}

TEST_F(Panel, SpeakerSlotsDriveTheReceiversAndTheSender) {
    Connect();
    const std::string addr = std::to_string(UdpPeer::kLoopback);
    engine.ClearCalls();
    LogIn(); // both slots free, as the windows are: nothing restarts
    EXPECT_TRUE(engine.Calls().empty());

    Feed(testing::MicStateRecord({7001, 7, "ann"}, {7002, 0, ""}));
    EXPECT_EQ(engine.Calls(), (Calls{"recv1.Stop()", "recv1.Start(4242," + addr + ",7001)"}));
    EXPECT_EQ(panel->RecvForm(0).NickName(), "ann");
    engine.ClearCalls();
    Feed(testing::MicStateRecord({7001, 7, "ann"}, {7002, 0, ""})); // the same slots: no restart
    EXPECT_TRUE(engine.Calls().empty());

    Feed(testing::MicStateRecord({7001, 7, "ann"}, {7002, static_cast<std::int32_t>(kUser), "me"}));
    EXPECT_EQ(engine.Calls(), (Calls{"recv2.Stop()", "recv2.Start(4242," + addr + ",7002)",
                                     "sender1.SetOnFrame(true)", "sender1.Start(4242," + addr + ",7002)"}));
    engine.ClearCalls();
    Feed(testing::MicStateRecord({7001, 7, "ann"}, {7002, static_cast<std::int32_t>(kUser), "me"}));
    EXPECT_EQ(engine.Calls(), (Calls{"sender1.Start(4242," + addr + ",7002)"})); // Start each time
    EXPECT_EQ(panel->RecvForm(0).Sender(), panel->RecvForm(1).Sender());

    // The player's own camera reaches the window of the player's slot.
    std::vector<std::uint8_t> frame(kAvFrameBytes, 77);
    engine.Sender(0)->PushFrame(76032, frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->RecvForm(1).findChild<VideoView*>("img_Video")->Picture().pixel(0, 0), qRgb(77, 77, 77));
    EXPECT_TRUE(panel->RecvForm(0).findChild<VideoView*>("img_Video")->Picture().isNull());

    engine.ClearCalls();
    Feed(testing::MicStateRecord({7003, 8, "bob"}, {7002, 0, ""}));
    EXPECT_EQ(engine.Calls(), (Calls{"recv1.Stop()", "recv1.Start(4242," + addr + ",7003)", "recv2.Stop()",
                                     "recv2.Start(4242," + addr + ",7002)", "sender1.Stop()"}));
    engine.ClearCalls();
    Feed(testing::MicStateRecord({7003, 8, "bob"}, {7002, 0, ""}));
    EXPECT_EQ(engine.Calls(), (Calls{"sender1.Stop()"})); // once per message while a sender exists
    Feed(ByteBuilder().u8(13).zeros(67));                 // one byte short: dropped
    EXPECT_EQ(engine.Calls(), (Calls{"sender1.Stop()"}));

    engine.ClearCalls();
    panel.reset(); // the sender goes without Stop, the receivers stop
    EXPECT_EQ(engine.CallsOf("sender1"), (Calls{"Release()"}));
    EXPECT_EQ(engine.CallsOf("recv1"), (Calls{"Stop()", "Release()"}));
    EXPECT_EQ(engine.CallsOf("recv2"), (Calls{"Stop()", "Release()"}));
}

} // namespace
} // namespace zjh

namespace zjh {
namespace {

// Whatever the service sends, of any length and content, is handled or dropped without reading
// outside the datagram (run under ASan/UBSan in CI).
TEST_F(Panel, RandomRecordsOfEveryCodeNeverBreakThePanel) {
    Connect();
    LogIn();
    std::mt19937 random(11);
    const std::uint8_t codes[] = {2, 5, 13, 22, 33, 0, 255};
    const std::size_t lengths[] = {0, 1, 5, 9, 10, 34, 35, 68, 69, 70, 135, 136, 137, 545, 546, 547, 600};
    for (int round = 0; round < 3; ++round)
        for (const std::uint8_t code : codes)
            for (const std::size_t length : lengths) {
                Bytes bytes(length);
                for (auto& b : bytes)
                    b = static_cast<std::uint8_t>(random());
                if (!bytes.empty()) bytes[0] = code;
                Feed(bytes);
            }
    Body();
    EXPECT_LE(Recipients()->count(), 3 * 6);
    EXPECT_NE(panel->findChild<QLineEdit*>("E_Input"), nullptr);
}

} // namespace
} // namespace zjh
