#include "platform/net/IsSendCache.h"

#include <algorithm>
#include <cstring>

namespace zjh {
namespace {

// The header stored before each item's bytes.
struct Header {
    std::int32_t tag;
    std::uint32_t address;
    std::uint16_t port;
    std::uint32_t length;
};

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kHeaderSize = (sizeof(Header) + kAlign - 1) / kAlign * kAlign;
constexpr std::size_t kBlockSize = 64 * 1024;

constexpr std::size_t stored(std::uint32_t length) {
    return (kHeaderSize + length + kAlign - 1) / kAlign * kAlign;
}

} // namespace

IsSendCache::Block::Block(std::size_t size) : bytes(new std::uint8_t[size]), size(size) {}

void IsSendCache::RetireFront() {
    Block& block = blocks_.front();
    // Emptied blocks of the usual size are kept for reuse, as many as a full queue can need:
    // a queue that fills and drains over and over allocates nothing after its first filling,
    // and never holds more than its capacity allows. A block of its own size goes back at once.
    const std::size_t keep = byteCapacity_ / kBlockSize + 1;
    if (block.size == kBlockSize && spares_.size() < keep) {
        block.read = block.write = 0;
        spares_.push_back(std::move(block));
    }
    blocks_.pop_front();
}

void IsSendCache::SetCapacity(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    capacity_ = capacity;
}

void IsSendCache::SetByteCapacity(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    byteCapacity_ = bytes;
}

bool IsSendCache::Add(std::int32_t tag, std::uint32_t address, std::uint16_t port, std::uint32_t length,
                      const std::uint8_t* data) {
    if (data == nullptr) length = 0;
    const std::size_t need = stored(length);
    std::shared_ptr<const ArrivalNotice> notice;
    {
        std::lock_guard lock(mutex_);
        if (count_ >= capacity_ || length > byteCapacity_ - std::min(bytes_, byteCapacity_)) {
            ++dropped_;
            return false;
        }
        if (blocks_.empty() || blocks_.back().size - blocks_.back().write < need) {
            if (count_ == 0 && !blocks_.empty()) RetireFront();
            // A datagram larger than a block gets a block of its own size.
            if (!spares_.empty() && need <= kBlockSize) {
                blocks_.push_back(std::move(spares_.back()));
                spares_.pop_back();
            } else {
                blocks_.emplace_back(std::max(need, kBlockSize));
            }
        }
        Block& block = blocks_.back();
        std::uint8_t* at = block.bytes.get() + block.write;
        const Header header{tag, address, port, length};
        std::memcpy(at, &header, sizeof header);
        if (length > 0) std::memcpy(at + kHeaderSize, data, length);
        block.write += need;
        if (count_ == 0) notice = notice_;
        ++count_;
        bytes_ += length;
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
    return count_;
}

bool IsSendCache::Peek(QueueItem& item) const {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return false;
    const Block& block = blocks_.front();
    const std::uint8_t* at = block.bytes.get() + block.read;
    Header header;
    std::memcpy(&header, at, sizeof header);
    item = QueueItem{header.tag, header.address, header.port, header.length,
                     header.length > 0 ? at + kHeaderSize : nullptr};
    return true;
}

void IsSendCache::Remove() {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return;
    Block& block = blocks_.front();
    Header header;
    std::memcpy(&header, block.bytes.get() + block.read, sizeof header);
    block.read += stored(header.length);
    --count_;
    bytes_ -= header.length;
    if (block.read < block.write) return;
    if (blocks_.size() == 1) {
        // The only block is empty: new items start at its beginning again.
        block.read = block.write = 0;
        return;
    }
    RetireFront();
}

std::uint64_t IsSendCache::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

} // namespace zjh
