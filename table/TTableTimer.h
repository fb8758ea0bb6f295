#pragma once
// The timers of the seats and the result panel, behind a small interface so that tests can run
// them on a clock of their own. The rules are those of TsTimer: enabling an enabled timer (or
// disabling a disabled one) changes nothing; enabling, a new interval or a new handler start the
// period afresh; a timer with interval 0 or no handler never fires.
#include <functional>
#include <memory>

namespace zjh {

class TTableTimer {
public:
    using Handler = std::function<void()>;
    virtual ~TTableTimer() = default;

    // Owners call SetOnTimer, SetInterval, SetEnabled in this order.
    virtual void SetOnTimer(Handler handler) = 0;
    virtual void SetInterval(int ms) = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual int Interval() const = 0;
    virtual bool Enabled() const = 0;
};

class TTimerSource {
public:
    virtual ~TTimerSource() = default;
    virtual std::unique_ptr<TTableTimer> NewTimer() = 0;

    // Real timers on the UI thread; every tick is guarded and logged under zjh.table.
    static TTimerSource& Ui();
};

} // namespace zjh
