/*
 * Supplies the real timers. UiTimer forwards each call to its own TsTimer. The single
 * UiTimerSource returned by Ui makes a fresh UiTimer on each NewTimer call.
 */
#include "table/TTableTimer.h"

#include "util/Guard.h"
#include "util/Logging.h"
#include "util/TsTimer.h"

namespace zjh {
namespace {

class UiTimer final : public TTableTimer {
public:
    // New timers start disabled, so nothing fires before the owner enables them.
    UiTimer() { timer_.SetEnabled(false); }
    void SetOnTimer(Handler handler) override {
        timer_.SetOnTimer([handler = std::move(handler)](TsTimer*) {
            // An empty handler is skipped. Any other runs under Guarded, labelled "table timer",
            // with LogTable as its log.
            if (handler) Guarded(LogTable(), "table timer", handler);
        });
    }
    void SetInterval(int ms) override { timer_.SetInterval(ms); }
    void SetEnabled(bool value) override { timer_.SetEnabled(value); }
    int Interval() const override { return timer_.Interval(); }
    bool Enabled() const override { return timer_.Enabled(); }

private:
    TsTimer timer_;
};

class UiTimerSource final : public TTimerSource {
public:
    std::unique_ptr<TTableTimer> NewTimer() override { return std::make_unique<UiTimer>(); }
};

} // namespace

TTimerSource& TTimerSource::Ui() {
    static UiTimerSource source;
    return source;
}

} // namespace zjh
