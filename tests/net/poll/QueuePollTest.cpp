// Wake-on-arrival: the queue's notice fires once per empty-to-non-empty change, the poll drains
// in arrival order on the UI thread, keeps going past a failing record, handles nothing twice and
// nothing re-entrantly while a handler's dialog runs the event loop, and the heartbeat keeps its
// rhythm on a timer of its own.
#include "net/QueuePoll.h"
#include "net/HeartbeatTimer.h"
#include "util/Logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zjh {
namespace {

void add(IsSendCache& q, std::uint8_t value) {
    q.Add(0, 1, 2, 1, &value);
}

// Runs the event loop until `done` or two seconds pass.
template <class Pred> bool spinUntil(Pred done, int ms = 2000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(ArrivalNotice, FiresOncePerEmptyToNonEmptyChangeOutsideTheLock) {
    IsSendCache q;
    int notices = 0;
    q.SetArrivalNotice([&] {
        ++notices;
        EXPECT_GE(q.Count(), 1u); // would deadlock if called under the lock
    });
    add(q, 1);
    add(q, 2);
    EXPECT_EQ(notices, 1);
    q.Remove();
    add(q, 3); // not empty: the consumer still has one to take
    EXPECT_EQ(notices, 1);
    q.Remove();
    q.Remove();
    add(q, 4);
    EXPECT_EQ(notices, 2);
    q.SetArrivalNotice(nullptr);
    q.Remove();
    add(q, 5);
    EXPECT_EQ(notices, 2);
}

TEST(ArrivalNotice, AFullQueueDoesNotNotify) {
    IsSendCache q;
    q.SetCapacity(0);
    int notices = 0;
    q.SetArrivalNotice([&] { ++notices; });
    add(q, 1);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(q.Dropped(), 1u);
}

TEST(QueuePoll, DrainsWhatWasQueuedBeforeItAndWhatArrivesFromAnotherThreadInOrder) {
    IsSendCache q;
    add(q, 0);
    add(q, 1);
    std::vector<int> seen;
    QueuePoll poll(
        q, [&](wire::ByteView r) { seen.push_back(r.size() == 1 ? r[0] : -1); }, LogNet());
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
    std::thread producer([&] {
        for (int i = 2; i < 200; ++i)
            add(q, static_cast<std::uint8_t>(i));
    });
    producer.join();
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 200; }));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_EQ(poll.Taken(), 200u);
    // Far fewer wake-ups than records: one per empty-to-non-empty change.
    EXPECT_LE(poll.Wakes(), 200u);
}

TEST(QueuePoll, AFailingRecordIsRemovedAndTheNextOneHandledInTheSameDrain) {
    IsSendCache q;
    std::vector<int> seen;
    QueuePoll poll(
        q,
        [&](wire::ByteView r) {
            seen.push_back(r[0]);
            if (r[0] == 2) throw std::runtime_error("bad record");
            if (r[0] == 3) throw 3;
        },
        LogNet());
    for (std::uint8_t i = 1; i <= 5; ++i)
        add(q, i);
    poll.Drain();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(q.Count(), 0u);
}

TEST(QueuePoll, RecordsArrivingDuringAModalDialogWaitUntilItClosesThenComeInOrder) {
    IsSendCache q;
    std::vector<int> seen;
    int depth = 0, deepest = 0;
    std::atomic<bool> producerDone{false};
    std::thread producer;
    QueuePoll poll(
        q,
        [&](wire::ByteView r) {
            ++depth;
            deepest = std::max(deepest, depth);
            seen.push_back(r[0]);
            if (r[0] == 1) {
                // A modal dialog: a nested event loop that runs while records keep arriving on the
                // receive thread and the notice keeps posting wake-ups.
                producer = std::thread([&] {
                    for (std::uint8_t i = 2; i <= 50; ++i)
                        add(q, i);
                    producerDone = true;
                });
                QEventLoop dialog;
                QTimer close;
                close.setInterval(5);
                QObject::connect(&close, &QTimer::timeout, [&] {
                    if (producerDone) dialog.quit();
                });
                close.start();
                dialog.exec();
                // Let the wake-ups posted meanwhile arrive too: still inside the handler.
                QCoreApplication::processEvents();
                EXPECT_EQ(seen.size(), 1u) << "a record was handled while the dialog was open";
            }
            --depth;
        },
        LogNet());
    add(q, 1);
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 50; }));
    producer.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(deepest, 1);
    ASSERT_EQ(seen.size(), 50u) << "records handled twice or lost";
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
}

TEST(QueuePoll, ADestroyedPollIsNoLongerWoken) {
    IsSendCache q;
    int handled = 0;
    {
        QueuePoll poll(
            q, [&](wire::ByteView) { ++handled; }, LogNet());
        add(q, 1); // posts a wake-up that the poll's destruction discards
    }
    add(q, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(q.Count(), 2u);
}

TEST(HeartbeatTimer, FirstAtOnceOrAfterAPeriodThenEveryPeriod) {
    int sent = 0;
    HeartbeatTimer beat([&] { ++sent; }, std::chrono::milliseconds(40));
    EXPECT_FALSE(beat.Running());
    beat.Start(FirstSend::Now);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(beat.Running());
    ASSERT_TRUE(spinUntil([&] { return sent >= 3; }));
    beat.Stop();
    const int stopped = sent;
    spinUntil([] { return false; }, 150); // several periods
    EXPECT_EQ(sent, stopped);

    int kept = 0;
    HeartbeatTimer keepAlive([&] { ++kept; }, std::chrono::milliseconds(40));
    keepAlive.Start(FirstSend::AfterPeriod);
    EXPECT_EQ(kept, 0);
    ASSERT_TRUE(spinUntil([&] { return kept >= 1; }));
}

} // namespace
} // namespace zjh
