#pragma once
// The program's periodic timer. Ticks arrive as events on the UI thread; a tick that comes while
// the handler still runs (a modal dialog, a nested event loop) is dropped, and anything the
// handler throws is discarded, so a failing tick neither stops the timer nor reaches the player.
#include <QObject>
#include <functional>
#include <stdexcept>

namespace zjh {

// Raised by a setter when the platform refuses a timer.
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TsTimer final : public QObject {
public:
    using Handler = std::function<void(TsTimer* sender)>;

    explicit TsTimer(QObject* parent = nullptr);
    ~TsTimer() override;
    TsTimer(const TsTimer&) = delete;
    TsTimer& operator=(const TsTimer&) = delete;

    // Owners call SetOnTimer, SetInterval, SetEnabled in this order.
    void SetEnabled(bool value);
    void SetInterval(int value);
    // Always re-arms, restarting the period, even with the same handler.
    void SetOnTimer(Handler handler);

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    int Busy() const { return busy_; }
    // True while a platform timer exists.
    bool Armed() const { return timerId_ != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateTimer();
    void Timer();

    int busy_ = 0;
    int interval_ = 1000;
    Handler onTimer_;
    bool enabled_ = true;
    int timerId_ = 0;
};

} // namespace zjh
