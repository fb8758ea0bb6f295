/*
 * Drives send_ from a timer that is disarmed at construction, fires once a period after Start, and
 * can also send once at Start.
 */
#include "net/HeartbeatTimer.h"

#include "util/Guard.h"
#include "util/Logging.h"

namespace zjh {

HeartbeatTimer::HeartbeatTimer(std::function<void()> send, std::chrono::milliseconds period)
    : send_(std::move(send)), period_(period) {
    timer_.SetEnabled(false);
    timer_.SetOnTimer([this](TsTimer*) {
        if (send_) send_();
    });
    timer_.SetInterval(static_cast<int>(period_.count()));
}

void HeartbeatTimer::Start(FirstSend first) {
    // Re-arming restarts the period from now.
    timer_.SetEnabled(false);
    timer_.SetEnabled(true);
    // Only this immediate send goes through Guarded with the network category; the timer's own
    // calls invoke send_ directly.
    if (first == FirstSend::Now && send_) Guarded(LogNet(), "heartbeat", send_);
}

void HeartbeatTimer::Stop() {
    timer_.SetEnabled(false);
}

} // namespace zjh
