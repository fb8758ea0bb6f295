#include "util/TsTimer.h"

#include "util/Guard.h"
#include "util/Logging.h"

#include <QTimerEvent>

namespace zjh {

TsTimer::TsTimer(QObject* parent) : QObject(parent) {}

TsTimer::~TsTimer() {
    enabled_ = false;
    UpdateTimer();
}

void TsTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    UpdateTimer();
}

void TsTimer::SetInterval(int value) {
    if (value == interval_) return;
    interval_ = value;
    UpdateTimer();
}

void TsTimer::SetOnTimer(Handler handler) {
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TsTimer::UpdateTimer() {
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
    if (interval_ != 0 && enabled_ && onTimer_) {
        // A negative period cannot be armed; the platform refuses it like an exhausted timer.
        timerId_ = interval_ > 0 ? startTimer(interval_) : 0;
        if (timerId_ == 0) throw EOutOfResources("Not enough timers available");
    }
}

void TsTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId_) return;
    // A failing tick is dropped; the next tick runs normally.
    Guarded(LogUtil(), "timer tick", [this] { Timer(); });
}

void TsTimer::Timer() {
    if (busy_ == 1) return;
    busy_ = 1;
    struct Reset {
        int& busy;
        ~Reset() { busy = 0; }
    } reset{busy_};
    if (onTimer_) {
        // The handler may replace itself; keep the running one alive until it returns.
        Handler running = onTimer_;
        running(this);
    }
}

} // namespace zjh
