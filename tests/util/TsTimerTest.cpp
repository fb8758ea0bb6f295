/*
 * Tests TsTimer on the Qt event loop. The timer is armed only while it has a handler and a
 * positive interval and is enabled, and it passes itself to the handler with Busy() at 1.
 * SetOnTimer starts the period again, a throwing handler keeps being called, a handler that pumps
 * events is never re-entered, and a refused interval raises EOutOfResources.
 */
#include "util/TsTimer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zjh {
namespace {

// A new timer is enabled with a 1000 ms interval, yet stays unarmed until a handler is given.
TEST(TsTimer, ArmsOnlyWithHandlerIntervalAndEnabled) {
    TsTimer t;
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 1000);
    EXPECT_FALSE(t.Armed()); // no handler yet
    t.SetInterval(5);
    EXPECT_FALSE(t.Armed());
    t.SetOnTimer([](TsTimer*) {});
    EXPECT_TRUE(t.Armed());
    t.SetInterval(0);
    EXPECT_FALSE(t.Armed());
    t.SetInterval(5);
    EXPECT_TRUE(t.Armed());
    t.SetEnabled(false);
    EXPECT_FALSE(t.Armed());
    t.SetEnabled(true);
    EXPECT_TRUE(t.Armed());
    t.SetOnTimer(nullptr);
    EXPECT_FALSE(t.Armed());
}

TEST(TsTimer, TicksAndRestartsThePeriodOnSetOnTimer) {
    TsTimer t;
    int ticks = 0;
    t.SetOnTimer([&](TsTimer* sender) {
        EXPECT_EQ(sender, &t);
        EXPECT_EQ(sender->Busy(), 1);
        ++ticks;
    });
    t.SetInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    EXPECT_EQ(t.Busy(), 0);

    // A long period re-armed by SetOnTimer starts over: no tick within the first moments.
    t.SetInterval(400);
    // Re-arming 250 ms into a 400 ms period must give no tick by 500 ms, though a period that
    // carried on would have ticked at 400.
    ticks = 0;
    QTest::qWait(250);
    t.SetOnTimer([&](TsTimer*) { ++ticks; });
    QTest::qWait(250);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 2000));
}

TEST(TsTimer, HandlerThatThrowsKeepsBeingCalled) {
    TsTimer t;
    int ticks = 0;
    t.SetOnTimer([&](TsTimer*) {
        ++ticks;
        throw std::runtime_error("tick failed");
    });
    t.SetInterval(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 2000));
    // Busy() is back at 0 even though every call left through an exception.
    EXPECT_EQ(t.Busy(), 0);
}

TEST(TsTimer, NestedEventLoopGetsNoNestedTick) {
    TsTimer t;
    int entered = 0, maxDepth = 0, depth = 0;
    t.SetOnTimer([&](TsTimer*) {
        ++entered;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (entered == 1) {
            // Pump messages for many periods, as a modal dialog would.
            QElapsedTimer clock;
            clock.start();
            // Sixty milliseconds of pumping spans about thirty 2 ms periods; maxDepth staying at 1
            // shows that none of them entered the handler again.
            while (clock.elapsed() < 60)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        --depth;
    });
    t.SetInterval(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return entered >= 3; }, 2000));
    EXPECT_EQ(maxDepth, 1);
}

TEST(TsTimer, RefusedTimerRaisesAndStaysDisarmed) {
    TsTimer t;
    t.SetOnTimer([](TsTimer*) {});
    // Passing -1 as the interval makes the timer refuse, and the exception leaves it disarmed.
    EXPECT_THROW(t.SetInterval(-1), EOutOfResources);
    EXPECT_FALSE(t.Armed());
    try {
        t.SetInterval(-2);
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
}

} // namespace
} // namespace zjh
