#include "platform/net/IsSendCache.h"

namespace zjh {

void IsSendCache::SetCapacity(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    capacity_ = capacity;
}

bool IsSendCache::Add(std::int32_t tag, std::uint32_t address, std::uint16_t port, std::uint32_t length,
                      const std::uint8_t* data) {
    // Copy outside the lock: the UI thread should never wait for an allocation here.
    Entry entry{tag, address, port, {}};
    if (data != nullptr && length > 0) entry.bytes.assign(data, data + length);
    std::shared_ptr<const ArrivalNotice> notice;
    {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity_) {
            ++dropped_;
            return false;
        }
        if (entries_.empty()) notice = notice_;
        entries_.push_back(std::move(entry));
    }
    if (notice && *notice) (*notice)();
    return true;
}

void IsSendCache::SetArrivalNotice(ArrivalNotice notice) {
    auto shared = notice ? std::make_shared<const ArrivalNotice>(std::move(notice)) : nullptr;
    std::lock_guard lock(mutex_);
    notice_ = std::move(shared);
}

std::size_t IsSendCache::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

bool IsSendCache::Peek(QueueItem& item) const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return false;
    const Entry& e = entries_.front();
    item = QueueItem{e.tag, e.address, e.port, static_cast<std::uint32_t>(e.bytes.size()), e.bytes.data()};
    return true;
}

void IsSendCache::Remove() {
    std::lock_guard lock(mutex_);
    if (!entries_.empty()) entries_.pop_front();
}

std::uint64_t IsSendCache::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

} // namespace zjh
