#pragma once
// Remembers which of the last 64 sequence numbers of one stream were seen, so that a replayed or
// duplicated record is refused while one that merely comes a little out of order is still taken.
#include "platform/av/MediaFormat.h"

#include <cstdint>

namespace zjh::media {

class SequenceWindow final {
public:
    static constexpr std::uint32_t kSize = 64;

    // True, and the number remembered, when it is new to the window; false for a number already
    // seen or older than the window reaches back.
    bool Accept(std::uint32_t sequence) {
        if (!started_ || SequenceAfter(sequence, highest_)) {
            const std::uint32_t ahead = started_ ? sequence - highest_ : kSize;
            seen_ = ahead >= kSize ? 0 : seen_ << ahead;
            seen_ |= 1;
            highest_ = sequence;
            started_ = true;
            return true;
        }
        const std::uint32_t behind = highest_ - sequence;
        if (behind >= kSize) return false;
        const std::uint64_t bit = std::uint64_t{1} << behind;
        if (seen_ & bit) return false;
        seen_ |= bit;
        return true;
    }

    void Reset() { *this = SequenceWindow(); }

private:
    bool started_ = false;
    std::uint32_t highest_ = 0;
    std::uint64_t seen_ = 0; // bit i: highest_ - i was seen
};

} // namespace zjh::media
