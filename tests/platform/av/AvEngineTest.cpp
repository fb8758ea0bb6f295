// The engine stand-ins: what a frame may be trusted with, frames reaching the UI thread from any
// thread, and the recording engine's log that the room tests read.
#include "platform/av/RecordingAvEngine.h"
#include "platform/av/SilentAvEngine.h"
#include "platform/av/UiFrameDelivery.h"

#include <QCoreApplication>
#include <QThread>
#include <climits>
#include <gtest/gtest.h>
#include <thread>

namespace zjh {
namespace {

// Each case checks that UsableBytes takes the smallest of the reported count, the buffer's size
// and the picture's 76032 bytes, and gives 0 for any count of zero or below; for example, 5000
// over the 100-byte buffer gives 100, and 76033 over the large buffer gives 76032.
TEST(AvFrameTest, UsableBytesKeepTheReportedCountWithinTheBufferAndThePicture) {
    const std::vector<std::uint8_t> big(kAvFrameBytes + 500), small(100);
    struct Case {
        std::int32_t count;
        const std::vector<std::uint8_t>* pixels;
        std::size_t usable;
    };
    const Case cases[] = {
        {-1, &big, 0},          {INT_MIN, &big, 0},   {0, &big, 0},
        {1000, &big, 1000},     {76032, &big, 76032}, {76033, &big, 76032},
        {INT_MAX, &big, 76032}, {5000, &small, 100},  {50, &small, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ((AvFrame{c.count, *c.pixels}.UsableBytes()), c.usable) << c.count;
    // An empty buffer gives nothing, even with a count of exactly one picture.
    EXPECT_EQ((AvFrame{76032, {}}.UsableBytes()), 0u);
}

TEST(UiFrameDeliveryTest, FramesFromAnotherThreadArriveOnTheUiThreadAsCopies) {
    UiFrameDelivery delivery;
    std::vector<std::thread::id> threads;
    std::vector<std::vector<std::uint8_t>> received;
    delivery.SetHandler([&](const AvFrame& f) {
        threads.push_back(std::this_thread::get_id());
        // Only the first UsableBytes bytes are kept, so the second frame, reported as 2 over three
        // bytes, is recorded as {9, 9}.
        received.emplace_back(f.pixels.begin(), f.pixels.begin() + static_cast<long>(f.UsableBytes()));
    });
    std::thread engine([&] {
        std::vector<std::uint8_t> buffer{1, 2, 3};
        delivery.Deliver(3, buffer);
        // If Deliver kept a reference instead of a copy, the first frame would arrive as {9, 9,
        // 9}.
        buffer = {9, 9, 9}; // the engine reuses its buffer at once
        delivery.Deliver(2, buffer);
    });
    engine.join();
    // Deliver only queues the frame; the handler runs when this thread pumps its events below.
    EXPECT_TRUE(received.empty()); // nothing runs on the engine's thread
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(received[1], (std::vector<std::uint8_t>{9, 9}));
    for (const auto& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(UiFrameDeliveryTest, NoHandlerAfterDestructionAndAThrowingHandlerIsContained) {
    int calls = 0;
    {
        UiFrameDelivery gone;
        gone.SetHandler([&](const AvFrame&) { ++calls; });
        // The frame is queued, but its delivery object is gone before the events run, so the
        // handler must not be called.
        gone.Deliver(1, std::vector<std::uint8_t>{1});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);

    UiFrameDelivery throwing;
    throwing.SetHandler([&](const AvFrame&) {
        ++calls;
        throw std::runtime_error("bad frame");
    });
    throwing.Deliver(1, std::vector<std::uint8_t>{1});
    // Two throwing frames: if the first throw stopped the queue, calls would end at 1.
    throwing.Deliver(1, std::vector<std::uint8_t>{1});
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
}

TEST(SilentAvEngineTest, HonoursEveryCallAndReportsSilence) {
    auto sender = SilentAvEngine::Instance().CreateZelAvSender();
    auto receiver = SilentAvEngine::Instance().CreateZelAvReceiver();
    bool framed = false;
    sender->SetOnFrame([&](const AvFrame&) { framed = true; });
    receiver->SetOnFrame([&](const AvFrame&) { framed = true; });
    sender->Start(1, 2, 3);
    receiver->Start(1, 2, 3);
    receiver->SetSwitches(false, true);
    receiver->Idle();
    QCoreApplication::processEvents();
    EXPECT_EQ(sender->GetLevel(), 0);
    EXPECT_EQ(receiver->GetLevel(), 0u);
    // Idle and SetSwitches included, no frame and no level other than zero may come out; the
    // sender's level is compared as signed and the receiver's as unsigned.
    EXPECT_FALSE(framed);
    sender->Stop();
    receiver->Stop();
}

TEST(RecordingAvEngineTest, LogsEveryCallInOrderWithItsArguments) {
    RecordingAvEngine engine;
    auto r1 = engine.CreateZelAvReceiver();
    auto r2 = engine.CreateZelAvReceiver();
    auto s = engine.CreateZelAvSender();
    // An empty handler is logged as SetOnFrame(false).
    r1->SetOnFrame({});
    r2->Start(4242, 16777343, 7001);
    // Receiver(1) indexes from zero and so is the object logged as recv2; GetLevel returns this
    // field, and the read itself is logged.
    engine.Receiver(1)->level = 0x12345;
    EXPECT_EQ(r2->GetLevel(), 0x12345u);
    s->Start(4242, 16777343, 7002);
    r1->SetSwitches(false, true);
    r1->Idle();
    s->Stop();
    // Dropping the last handle logs Release and removes the sender, so Sender(0) becomes null.
    s.reset();
    EXPECT_EQ(engine.Sender(0), nullptr);
    EXPECT_EQ(engine.Calls(),
              (AvCallLog{"recv1.SetOnFrame(false)", "recv2.Start(4242,16777343,7001)", "recv2.GetLevel()",
                         "sender1.Start(4242,16777343,7002)", "recv1.SetSwitches(false,true)", "recv1.Idle()",
                         "sender1.Stop()", "sender1.Release()"}));
    // CallsOf keeps one object's entries in order, with its name prefix removed.
    EXPECT_EQ(engine.CallsOf("recv1"), (AvCallLog{"SetOnFrame(false)", "SetSwitches(false,true)", "Idle()"}));
}

} // namespace
} // namespace zjh
