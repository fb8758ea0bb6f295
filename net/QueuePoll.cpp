#include "net/QueuePoll.h"

#include "util/Guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <atomic>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zjh {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// The notice runs on the receive thread and only bumps an event counter the UI thread watches:
// waking up allocates nothing, however many datagrams come. Without such a counter (no file
// descriptor left) it posts a wake-up event instead. The mutex keeps it from waking a poll that
// is being destroyed on the UI thread.
struct QueuePoll::Waker {
    std::mutex mutex;
    QueuePoll* target = nullptr;
    int fd = -1;
    std::atomic<std::uint64_t> wakes{0};

    void Wake() {
        std::lock_guard lock(mutex);
        if (!target) return;
        wakes.fetch_add(1, std::memory_order_relaxed);
        if (fd < 0) {
            QCoreApplication::postEvent(target, new QEvent(kWakeEvent));
            return;
        }
        const std::uint64_t one = 1;
        // Refused only when the counter is about to overflow, that is with a wake-up pending.
        [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
    }
};

QueuePoll::QueuePoll(IsSendCache& queue, Handler handler, const QLoggingCategory& category, QObject* parent)
    : QObject(parent), queue_(queue), handler_(std::move(handler)), category_(category),
      waker_(std::make_shared<Waker>()) {
    waker_->target = this;
    waker_->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (waker_->fd >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(waker_->fd, QSocketNotifier::Read, this);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            // Read even when a drain is already running under a dialog: an unread counter would
            // wake the dialog's event loop again and again.
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(waker_->fd, &count, sizeof count);
            Drain();
        });
    }
    queue_.SetArrivalNotice([waker = waker_] { waker->Wake(); });
    // Whatever arrived before the notice was installed found no one to wake.
    waker_->Wake();
}

QueuePoll::~QueuePoll() {
    queue_.SetArrivalNotice(nullptr);
    notifier_.reset();
    std::lock_guard lock(waker_->mutex);
    waker_->target = nullptr;
    if (waker_->fd >= 0) ::close(waker_->fd);
    waker_->fd = -1;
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
