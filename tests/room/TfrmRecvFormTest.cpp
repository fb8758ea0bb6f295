// A video receive window against the recording engine: the meter on pixels, the switches, frames
// from the slot and from the player's own camera, and what the window tells its receiver.
#include "room/TfrmRecvForm.h"
#include "room/RoomFixture.h"
#include "room/VideoView.h"

#include "platform/av/RecordingAvEngine.h"
#include "platform/gui/SkinButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace zjh {
namespace {

using testing::RoomFixture;
using Calls = std::vector<std::string>;

constexpr std::uint32_t kOwnId = 4242;

class RecvForm : public ::testing::Test, protected RoomFixture {
protected:
    RecvForm() {
        WriteVideoSkin();
        WritePicture("idle.bmp", testing::SolidPicture(176, 144, QColor(9, 99, 199)));
        setup.appDir = App();
        setup.engine = &engine;
        setup.idleVideoPicture = App() + "idle.bmp";
        form = std::make_unique<TfrmRecvForm>(nullptr, setup, [] { return kOwnId; });
        engine.ClearCalls();
    }

    RecordingAvRecv& Receiver() { return *engine.Receiver(0); }
    QLabel* Child(const char* name) { return form->findChild<QLabel*>(name); }
    SkinButton* Button(const char* name) { return form->findChild<SkinButton*>(name); }
    QImage Video() { return form->findChild<VideoView*>("img_Video")->Picture(); }

    // Columns of the meter's top row that show the full meter's colour.
    int FullColumns() {
        const QImage meter = Child("paint_Vol")->pixmap().toImage();
        int n = 0;
        for (int x = 0; x < meter.width(); ++x)
            n += QColor(meter.pixel(x, 0)) == kMeterFull;
        return n;
    }

    RecordingAvEngine engine;
    RoomSetup setup;
    std::unique_ptr<TfrmRecvForm> form;
};

TEST_F(RecvForm, CreationSkinsTheWindowAndRegistersTheFrameHandler) {
    EXPECT_EQ(form->size(), QSize(209, 208));
    EXPECT_EQ(Button("B_Mic")->geometry(), QRect(179, 168, 16, 16));
    EXPECT_EQ(form->findChild<VideoView*>("img_Video")->geometry(), QRect(9, 20, 176, 144));
    EXPECT_EQ(Child("paint_Vol")->geometry(), QRect(104, 173, 63, 8)); // a paint box is never moved
    EXPECT_EQ(Child("L_NickName")->text(), QStringLiteral("空闲"));
    EXPECT_EQ(Video().pixel(0, 0), qRgb(9, 99, 199)); // the idle picture
    EXPECT_EQ(engine.ReceiversMade(), 1u);
    RecordingAvEngine fresh;
    setup.engine = &fresh;
    TfrmRecvForm other(nullptr, setup, [] { return kOwnId; });
    EXPECT_EQ(fresh.Calls(), (Calls{"recv1.SetOnFrame(true)"}));
    EXPECT_TRUE(other.AudioOn());
    EXPECT_TRUE(other.VideoOn());
    EXPECT_EQ(other.LastPercent(), 99);
}

TEST(RecvFormLevels, PercentOnTheEightThousandScaleHalvesToEven) {
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0},      {39, 0}, {40, 0},          {41, 1},        {120, 2}, {4000, 50}, {8000, 100},
        {9000, 100}, {-5, 0}, {INT32_MAX, 100}, {INT32_MIN, 0}, {200, 2}, {280, 4}};
    for (const auto& [level, percent] : cases)
        EXPECT_EQ(TfrmRecvForm::LevelPercent(level), percent) << level;
}

TEST_F(RecvForm, TheMeterDrawsThePercentageOfItsWidthOnlyWhenItChanges) {
    form->SetUser(7); // another user: the receiver's level
    const std::pair<std::uint32_t, int> steps[] = {{0, 0},   {39, 0},    {40, 0},    {41, 0},
                                                   {120, 1}, {8000, 63}, {9000, 63}, {0x10000 + 4000, 31}};
    for (const auto& [level, columns] : steps) {
        Receiver().level = level;
        form->MeterTick();
        EXPECT_EQ(FullColumns(), columns) << level;
        // The background stays under the rest of the meter.
        const QImage meter = Child("paint_Vol")->pixmap().toImage();
        if (columns < 63) {
            EXPECT_EQ(QColor(meter.pixel(62, 7)), kMeterBack) << level;
        }
    }
    // The same level again: no new picture.
    const qint64 key = Child("paint_Vol")->pixmap().cacheKey();
    form->MeterTick();
    EXPECT_EQ(Child("paint_Vol")->pixmap().cacheKey(), key);
}

TEST_F(RecvForm, ThePlayersSlotShowsTheSendersLevelAndAudioOffShowsNothing) {
    auto sender = engine.CreateZelAvSender();
    engine.Sender(0)->level = 4000;
    form->SetSender(sender);
    form->SetUser(static_cast<std::int32_t>(kOwnId));
    form->MeterTick();
    EXPECT_EQ(form->LastPercent(), 50);
    EXPECT_EQ(FullColumns(), 31);
    EXPECT_TRUE(engine.CallsOf("recv1").empty()); // the receiver's level is not read

    QTest::mouseClick(Button("B_Mic"), Qt::LeftButton);
    EXPECT_FALSE(form->AudioOn());
    engine.ClearCalls();
    form->MeterTick();
    EXPECT_EQ(FullColumns(), 0);
    EXPECT_EQ(engine.Calls(), (Calls{"recv1.Idle()"}));

    // A free slot idles too.
    QTest::mouseClick(Button("B_Mic"), Qt::LeftButton);
    form->SetUser(0);
    engine.ClearCalls();
    form->MeterTick();
    EXPECT_EQ(engine.Calls(), (Calls{"recv1.Idle()"}));
}

TEST_F(RecvForm, SwitchesSendBothCurrentStates) {
    QTest::mouseClick(Button("B_Video"), Qt::LeftButton); // video off
    QTest::mouseClick(Button("B_Mic"), Qt::LeftButton);   // audio off
    QTest::mouseClick(Button("B_Video"), Qt::LeftButton); // video on
    QTest::mouseClick(Button("B_Mic"), Qt::LeftButton);   // audio on
    EXPECT_EQ(engine.Calls(), (Calls{"recv1.SetSwitches(false,true)", "recv1.SetSwitches(false,false)",
                                     "recv1.SetSwitches(true,false)", "recv1.SetSwitches(true,true)"}));
    EXPECT_TRUE(form->VideoOn());
    EXPECT_TRUE(form->AudioOn());
    EXPECT_FALSE(Button("B_Mic")->isChecked());
}

TEST_F(RecvForm, SlotFramesArriveOnTheUiThreadBottomUpAndBounded) {
    std::vector<std::uint8_t> frame(kAvFrameBytes + 100, 0);
    frame[0] = 255;                     // first pixel of the buffer: the bottom-left, blue
    frame[kAvFrameBytes - 1] = 255;     // last pixel: the top-right, red
    Receiver().PushFrame(76032, frame); // a free slot ignores frames
    QCoreApplication::processEvents();
    EXPECT_EQ(Video().pixel(0, 0), qRgb(9, 99, 199));

    form->SetUser(7);
    Receiver().PushFrame(INT32_MAX, frame); // a byte count beyond the buffer is cut to it
    QCoreApplication::processEvents();
    QImage video = Video();
    ASSERT_EQ(video.size(), QSize(176, 144));
    EXPECT_EQ(video.pixel(0, 143), qRgb(0, 0, 255));
    EXPECT_EQ(video.pixel(175, 0), qRgb(255, 0, 0));
    EXPECT_EQ(video.pixel(5, 5), qRgb(0, 0, 0));

    // A short count changes only its bytes; the rest keeps the last frame.
    std::vector<std::uint8_t> two = {0, 255, 0, 0, 255, 0};
    Receiver().PushFrame(6, two);
    QCoreApplication::processEvents();
    video = Video();
    EXPECT_EQ(video.pixel(0, 143), qRgb(0, 255, 0));
    EXPECT_EQ(video.pixel(1, 143), qRgb(0, 255, 0));
    EXPECT_EQ(video.pixel(175, 0), qRgb(255, 0, 0));
    // A count larger than the bytes behind it reads only those bytes; a negative one reads none.
    Receiver().PushFrame(70000, std::vector<std::uint8_t>{10, 20, 30});
    Receiver().PushFrame(-1, frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(Video().pixel(0, 143), qRgb(30, 20, 10));
}

TEST_F(RecvForm, ThePreviewIsDrawnOnlyWhileVideoIsOn) {
    std::vector<std::uint8_t> frame(kAvFrameBytes, 200);
    QTest::mouseClick(Button("B_Video"), Qt::LeftButton);
    form->ShowPreview(AvFrame{76032, frame});
    EXPECT_EQ(Video().pixel(0, 0), qRgb(9, 99, 199));
    QTest::mouseClick(Button("B_Video"), Qt::LeftButton);
    form->ShowPreview(AvFrame{76032, frame});
    EXPECT_EQ(Video().pixel(0, 0), qRgb(200, 200, 200));
}

TEST_F(RecvForm, NickNamesArePlainTextAndReceivingGoesToTheReceiver) {
    form->SetNick("<b>bold</b>&amp;");
    EXPECT_EQ(Child("L_NickName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child("L_NickName")->text(), "<b>bold</b>&amp;");
    form->StopReceive();
    form->StartReceive(kOwnId, 16777343, 7001);
    EXPECT_EQ(engine.Calls(), (Calls{"recv1.Stop()", "recv1.Start(4242,16777343,7001)"}));
}

TEST_F(RecvForm, ClosingStopsTheReceiverAndLetsTheSenderGoWithoutStoppingIt) {
    form->SetSender(engine.CreateZelAvSender());
    engine.ClearCalls();
    form.reset();
    EXPECT_EQ(engine.Calls(), (Calls{"sender1.Release()", "recv1.Stop()", "recv1.Release()"}));
}

TEST(RecvFormWithoutSkin, AMissingSkinLeavesAWorkingWindow) {
    RecordingAvEngine engine;
    RoomSetup setup;
    setup.appDir = "/nonexistent/";
    setup.engine = &engine;
    TfrmRecvForm form(nullptr, setup, [] { return 1u; });
    EXPECT_EQ(form.size(), QSize(210, 208));
    form.SetUser(3);
    engine.Receiver(0)->level = 8000;
    form.MeterTick(); // no pictures: nothing to draw, nothing breaks
    EXPECT_EQ(form.LastPercent(), 100);
}

} // namespace
} // namespace zjh
