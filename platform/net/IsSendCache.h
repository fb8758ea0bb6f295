#pragma once
// The receive queue between a link's receive thread and the UI thread's poll. The receive thread
// calls Add; the UI thread calls Count, then Peek, handles the item and calls Remove, until Peek
// finds nothing. A peeked item's bytes stay valid until that item is removed, because nothing but
// Remove ever drops an item and adding never moves the items already queued.
//
// Instead of polling, the UI thread can be woken: the arrival notice is called (on the adding
// thread, outside the lock) by every Add that finds the queue empty. A consumer that drains until
// Peek fails therefore never misses an item: either its last Peek saw the item, or the item was
// added to an empty queue and the notice fired.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zjh {

// One queued datagram: the leading value given to Add, the sender, and the bytes.
struct QueueItem {
    std::int32_t tag = 0;
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    std::uint32_t length = 0;
    const std::uint8_t* data = nullptr;
};

class IsSendCache final {
public:
    static constexpr std::size_t kDefaultCapacity = 10240;
    using ArrivalNotice = std::function<void()>;

    // Replaces the notice; an empty function removes it. A notice already running on another
    // thread finishes with the old function.
    void SetArrivalNotice(ArrivalNotice notice);

    // Datagrams beyond this many waiting ones are dropped, not the waiting ones: the oldest are the
    // records the table needs first.
    void SetCapacity(std::size_t capacity);

    // Appends a copy of the datagram. Returns false (and counts a drop) when the queue is full.
    bool Add(std::int32_t tag, std::uint32_t address, std::uint16_t port, std::uint32_t length,
             const std::uint8_t* data);

    std::size_t Count() const;

    // The oldest item, or false when the queue is empty.
    bool Peek(QueueItem& item) const;

    // Drops the oldest item; nothing happens on an empty queue.
    void Remove();

    // Datagrams refused because the queue was full, since creation.
    std::uint64_t Dropped() const;

private:
    struct Entry {
        std::int32_t tag;
        std::uint32_t address;
        std::uint16_t port;
        std::vector<std::uint8_t> bytes;
    };

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::size_t capacity_ = kDefaultCapacity;
    std::uint64_t dropped_ = 0;
    std::shared_ptr<const ArrivalNotice> notice_;
};

} // namespace zjh
