// The watch after a heartbeat: any datagram keeps the line up, silence takes it down once and
// probes until the owner says it is back, and nothing stays armed while the line is fine.
#include "net/LinkWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

namespace zjh {
namespace {

using std::chrono::milliseconds;

void spinFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class Pred> bool spinUntil(Pred done, int ms = 2000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class LinkWatchTest : public ::testing::Test {
protected:
    LinkWatchTest() {
        watch.OnDown = [this] { ++downs; };
        watch.Probe = [this] { ++probes; };
    }
    std::uint64_t arrivals = 0;
    int downs = 0;
    int probes = 0;
    LinkWatch watch{[this] { return arrivals; }, {milliseconds(60), milliseconds(40)}};
};

TEST_F(LinkWatchTest, AnyDatagramAfterTheHeartbeatKeepsTheLineUpAndNothingStaysArmed) {
    EXPECT_FALSE(watch.Running()) << "nothing runs before the first heartbeat";
    watch.HeartbeatSent();
    EXPECT_TRUE(watch.Running());
    ++arrivals; // the heartbeat's answer, or any record of the round
    spinFor(150);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(probes, 0);
    EXPECT_FALSE(watch.Running()) << "the wait is one-shot";
}

TEST_F(LinkWatchTest, SilenceTakesTheLineDownOnceAndProbesUntilItIsBack) {
    ++arrivals; // what came before the heartbeat does not count
    watch.HeartbeatSent();
    ASSERT_TRUE(spinUntil([&] { return downs == 1; }));
    EXPECT_TRUE(watch.Down());
    EXPECT_EQ(probes, 1) << "the first probe goes at once";
    watch.HeartbeatSent(); // the 20 s heartbeat while down changes nothing
    ASSERT_TRUE(spinUntil([&] { return probes >= 3; }));
    EXPECT_EQ(downs, 1);

    watch.Back();
    EXPECT_FALSE(watch.Down());
    EXPECT_FALSE(watch.Running());
    const int probed = probes;
    spinFor(120);
    EXPECT_EQ(probes, probed) << "no probe once the line is back";

    // The next heartbeat is watched again.
    watch.HeartbeatSent();
    ASSERT_TRUE(spinUntil([&] { return downs == 2; }));
}

TEST_F(LinkWatchTest, StoppingInsideOnDownLeavesNothingToProbe) {
    watch.OnDown = [this] {
        ++downs;
        watch.Stop();
    };
    watch.HeartbeatSent();
    ASSERT_TRUE(spinUntil([&] { return downs == 1; }));
    spinFor(120);
    EXPECT_EQ(probes, 0);
    EXPECT_FALSE(watch.Running());
    EXPECT_FALSE(watch.Down());
}

} // namespace
} // namespace zjh
