#pragma once
// The stop signal of one of the engine's threads: the UI thread raises it, the thread waits on it
// instead of sleeping, so that a Stop never waits out a sleep.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zjh::voice {

class VoiceStop final {
public:
    void Raise() {
        {
            const std::lock_guard guard(lock_);
            raised_ = true;
        }
        wake_.notify_all();
    }
    void Clear() {
        const std::lock_guard guard(lock_);
        raised_ = false;
    }
    bool Raised() const {
        const std::lock_guard guard(lock_);
        return raised_;
    }
    // Waits until `when` or the signal; true when the signal came.
    bool WaitUntil(std::chrono::steady_clock::time_point when) const {
        std::unique_lock guard(lock_);
        return wake_.wait_until(guard, when, [this] { return raised_; });
    }

private:
    mutable std::mutex lock_;
    mutable std::condition_variable wake_;
    bool raised_ = false;
};

} // namespace zjh::voice
