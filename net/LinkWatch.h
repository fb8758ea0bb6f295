#pragma once
// Tells a dead line from a quiet table. The game server answers a seated client's heartbeat, and
// any datagram at all shows that the line works, so a busy round is never in doubt. When nothing
// has arrived a short wait after a heartbeat, the line is taken as down: OnDown is called once,
// then Probe at once and again at every retry period, until the owner says the line is Back.
//
// Nothing runs between heartbeats but the one-shot wait after each; the retries run only while
// the line is down. UI thread only; the arrival count may be read from a counter another thread
// writes.
#include "util/TsTimer.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace zjh {

class LinkWatch final {
public:
    struct Timing {
        std::chrono::milliseconds quietWait;  // after a heartbeat, how long silence may last
        std::chrono::milliseconds retryEvery; // between two probes while the line is down
    };

    // `arrivals` counts every datagram the link has received.
    LinkWatch(std::function<std::uint64_t()> arrivals, Timing timing);
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    std::function<void()> OnDown;
    std::function<void()> Probe;

    // A heartbeat went out: the wait for any datagram starts (again). Ignored while down.
    void HeartbeatSent();
    // The probe was answered: the retries stop and the next heartbeat is watched again.
    void Back();
    // No watching at all (the seat is gone, the window closes).
    void Stop();

    bool Down() const { return down_; }
    // Whether a timer of the watch is armed (the wait after a heartbeat, or the retries).
    bool Running() const { return wait_.Armed() || retry_.Armed(); }

private:
    void WaitOver();

    std::function<std::uint64_t()> arrivals_;
    std::uint64_t atHeartbeat_ = 0;
    bool down_ = false;
    TsTimer wait_;
    TsTimer retry_;
};

} // namespace zjh
