/*
 * Two timers share down_. After each heartbeat, wait_ fires once; if the arrival count has not
 * moved, it marks the line down and arms retry_. retry_ then calls Probe every period until Back
 * or Stop disarms it.
 */
#include "net/LinkWatch.h"

namespace zjh {

LinkWatch::LinkWatch(std::function<std::uint64_t()> arrivals, Timing timing)
    : arrivals_(std::move(arrivals)) {
    wait_.SetEnabled(false);
    wait_.SetOnTimer([this](TsTimer*) { WaitOver(); });
    wait_.SetInterval(static_cast<int>(timing.quietWait.count()));
    retry_.SetEnabled(false);
    retry_.SetOnTimer([this](TsTimer*) {
        if (Probe) Probe();
    });
    retry_.SetInterval(static_cast<int>(timing.retryEvery.count()));
}

void LinkWatch::HeartbeatSent() {
    if (down_) return;
    atHeartbeat_ = arrivals_();
    // Re-arming restarts the wait from this heartbeat.
    wait_.SetEnabled(false);
    wait_.SetEnabled(true);
}

void LinkWatch::WaitOver() {
    wait_.SetEnabled(false);
    // If the count is unchanged since HeartbeatSent, no datagram arrived; any rise, even by one,
    // keeps the line up.
    if (down_ || arrivals_() != atHeartbeat_) return;
    down_ = true;
    retry_.SetEnabled(true);
    if (OnDown) OnDown();
    // OnDown may have stopped the watch (a closing window).
    if (down_ && Probe) Probe();
}

void LinkWatch::Back() {
    down_ = false;
    retry_.SetEnabled(false);
}

void LinkWatch::Stop() {
    down_ = false;
    wait_.SetEnabled(false);
    retry_.SetEnabled(false);
}

} // namespace zjh
