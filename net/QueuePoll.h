#pragma once
// Drains a link's receive queue on the UI thread when something arrives. The queue's arrival
// notice signals an event counter that the UI thread's event loop watches, which allocates
// nothing however fast datagrams come; the wake-up handles every queued record, oldest first,
// each inside the entry-point guard, and removes it even when its handling failed, so a bad record
// is never handled twice. Nothing runs while nothing arrives.
//
// A handler may open a modal dialog, which runs the event loop; a wake-up that comes meanwhile is
// ignored, and the drain that opened the dialog goes on with the next record once it closes. Records
// are therefore handled one at a time, in arrival order, never re-entered.
#include "net/WireBytes.h"
#include "platform/net/IsSendCache.h"

#include <QLoggingCategory>
#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>

namespace zjh {

class QueuePoll final : public QObject {
public:
    using Handler = std::function<void(wire::ByteView record)>;

    // Becomes the queue's arrival notice and drains what is already queued on the next pass of the
    // event loop. What a handler throws is logged in `category` and dropped. The queue must outlive
    // this object.
    QueuePoll(IsSendCache& queue, Handler handler, const QLoggingCategory& category,
              QObject* parent = nullptr);
    ~QueuePoll() override;
    QueuePoll(const QueuePoll&) = delete;
    QueuePoll& operator=(const QueuePoll&) = delete;

    // Handles every queued record now; does nothing when called from inside a handler.
    void Drain();

    // Records taken off the queue since creation, handled or failed.
    std::uint64_t Taken() const { return taken_; }
    // Wake-ups signalled by the notice since creation (a measure of the idle cost).
    std::uint64_t Wakes() const;

protected:
    void customEvent(QEvent* event) override;

private:
    struct Waker; // shared with the notice, which may still run on the receive thread

    IsSendCache& queue_;
    Handler handler_;
    const QLoggingCategory& category_;
    std::shared_ptr<Waker> waker_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool draining_ = false;
    std::uint64_t taken_ = 0;
};

} // namespace zjh
