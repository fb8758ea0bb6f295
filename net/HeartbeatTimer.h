#pragma once
// A periodic "I am still here" to a server: the game link's heartbeat and the room's keep-alive.
// Its own timer fires only once a period, so a seated client that hears nothing costs nothing in
// between.
#include "util/TsTimer.h"

#include <chrono>
#include <functional>

namespace zjh {

enum class FirstSend {
    Now,         // the game heartbeat: one at once, as the first poll after start sends it
    AfterPeriod, // the room keep-alive: the first one period after the accepted login
};

class HeartbeatTimer final {
public:
    static constexpr std::chrono::milliseconds kPeriod{20000};

    explicit HeartbeatTimer(std::function<void()> send, std::chrono::milliseconds period = kPeriod);

    // Starts (or restarts) the rhythm.
    void Start(FirstSend first);
    void Stop();
    bool Running() const { return timer_.Armed(); }
    std::chrono::milliseconds Period() const { return period_; }

private:
    std::function<void()> send_;
    std::chrono::milliseconds period_;
    TsTimer timer_;
};

} // namespace zjh
