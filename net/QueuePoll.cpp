#include "net/QueuePoll.h"

#include "util/Guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <mutex>

namespace zjh {
namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// The notice runs on the receive thread; the mutex keeps it from posting to a poll that is being
// destroyed on the UI thread.
struct QueuePoll::Waker {
    std::mutex mutex;
    QueuePoll* target = nullptr;
    std::atomic<std::uint64_t> wakes{0};

    void Wake() {
        std::lock_guard lock(mutex);
        if (!target) return;
        wakes.fetch_add(1, std::memory_order_relaxed);
        QCoreApplication::postEvent(target, new QEvent(kWakeEvent));
    }
};

QueuePoll::QueuePoll(IsSendCache& queue, Handler handler, const QLoggingCategory& category, QObject* parent)
    : QObject(parent), queue_(queue), handler_(std::move(handler)), category_(category),
      waker_(std::make_shared<Waker>()) {
    waker_->target = this;
    queue_.SetArrivalNotice([waker = waker_] { waker->Wake(); });
    // Whatever arrived before the notice was installed found no one to wake.
    waker_->Wake();
}

QueuePoll::~QueuePoll() {
    queue_.SetArrivalNotice(nullptr);
    std::lock_guard lock(waker_->mutex);
    waker_->target = nullptr;
}

std::uint64_t QueuePoll::Wakes() const {
    return waker_->wakes.load(std::memory_order_relaxed);
}

void QueuePoll::customEvent(QEvent* event) {
    if (event->type() == kWakeEvent) Drain();
}

void QueuePoll::Drain() {
    if (draining_) return;
    draining_ = true;
    QueueItem item;
    while (queue_.Peek(item)) {
        const wire::ByteView record(item.data, item.length);
        Guarded(category_, "record handler", [&] {
            if (handler_) handler_(record);
        });
        queue_.Remove();
        ++taken_;
    }
    draining_ = false;
}

} // namespace zjh
