/*
 * Implements TTimerSource for tests. Each Timer made by NewTimer registers its address with the
 * owning ManualTimers and removes it again in its destructor, so the clock must outlive every
 * timer it hands out. A timer fires only while Armed, meaning enabled, with a positive interval
 * and a handler. Any real change to the handler, the interval or the enabled flag restarts the
 * count from the current time.
 */
#pragma once
// Table timers on a clock the test moves: Advance(ms) fires every due tick in time order, as the
// UI timers would, without waiting.
#include "table/TTableTimer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace zjh::test {

class ManualTimers final : public TTimerSource {
public:
    class Timer final : public TTableTimer {
    public:
        explicit Timer(ManualTimers& clock) : clock_(clock) {}
        // Unregisters the timer so Advance never reaches a destroyed one.
        ~Timer() override { std::erase(clock_.timers_, this); }
        void SetOnTimer(Handler handler) override {
            handler_ = std::move(handler);
            Arm();
        }
        void SetInterval(int ms) override {
            // The same value returns without re-arming, so the pending due time is kept.
            if (ms == interval_) return;
            interval_ = ms;
            Arm();
        }
        void SetEnabled(bool value) override {
            if (value == enabled_) return;
            enabled_ = value;
            Arm();
        }
        int Interval() const override { return interval_; }
        bool Enabled() const override { return enabled_; }
        bool Armed() const { return enabled_ && interval_ > 0 && handler_; }

    private:
        friend class ManualTimers;
        void Arm() { due_ = clock_.now_ + interval_; }

        ManualTimers& clock_;
        Handler handler_;
        // Starts at 1000 ms and disabled, so a new timer waits until it is enabled.
        int interval_ = 1000;
        bool enabled_ = false;
        std::int64_t due_ = 0;
    };

    std::unique_ptr<TTableTimer> NewTimer() override {
        auto timer = std::make_unique<Timer>(*this);
        timers_.push_back(timer.get());
        return timer;
    }

    std::int64_t Now() const { return now_; }

    // Moves the clock by `ms`, firing each due tick at its time, earliest first.
    void Advance(std::int64_t ms) {
        const std::int64_t end = now_ + ms;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : timers_)
                if (t->Armed() && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
            if (!next) break;
            now_ = next->due_;
            // For example, with an interval of 1000, Advance(2500) from 0 fires at 1000 and 2000
            // and leaves the next tick due at 3000.
            next->due_ += next->interval_;
            // The handler is copied before the call, so it stays valid even if it replaces itself
            // or destroys its timer.
            const auto handler = next->handler_;
            handler();
        }
        now_ = end;
    }

private:
    std::int64_t now_ = 0;
    std::vector<Timer*> timers_;
};

} // namespace zjh::test
