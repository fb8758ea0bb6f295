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
    // The bytes the waiting datagrams may hold together. Datagrams may be 64 KB each, so a count
    // alone would let a full queue hold hundreds of megabytes; the server's records are far smaller
    // and this holds thousands of them.
    static constexpr std::size_t kDefaultByteCapacity = 2u << 20;
    using ArrivalNotice = std::function<void()>;

    // Replaces the notice; an empty function removes it. A notice already running on another
    // thread finishes with the old function.
    void SetArrivalNotice(ArrivalNotice notice);

    // Datagrams beyond this many waiting ones, or beyond the byte capacity, are dropped, not the
    // waiting ones: the oldest are the records the table needs first.
    void SetCapacity(std::size_t capacity);
    void SetByteCapacity(std::size_t bytes);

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
    // Items are stored one after another in blocks, each as its header followed by its bytes, so
    // that queueing a datagram allocates nothing once a block is at hand. Blocks are never moved,
    // which keeps a peeked item's bytes in place while others are added.
    struct Block {
        explicit Block(std::size_t size);
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
        std::size_t read = 0;  // where the oldest item of this block starts
        std::size_t write = 0; // where the next item goes
    };
    // Lets go of the oldest block, all of whose items are gone.
    void RetireFront();

    mutable std::mutex mutex_;
    std::deque<Block> blocks_;  // oldest first; the last one takes new items
    std::vector<Block> spares_; // emptied blocks kept for the next ones needed
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
    std::size_t capacity_ = kDefaultCapacity;
    std::size_t byteCapacity_ = kDefaultByteCapacity;
    std::uint64_t dropped_ = 0;
    std::shared_ptr<const ArrivalNotice> notice_;
};

} // namespace zjh
