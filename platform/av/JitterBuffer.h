#pragma once
// The receiver's adaptive jitter buffer: frames of one speaker in, by sequence number, and at each
// due time the one frame to play. It starts kJitterStart behind the earliest arrivals; when frames
// come later than that it grows a frame at a time (a concealed frame is played in between), and
// once they have come early again for the length of its window it shrinks a frame at a time (a
// frame is skipped). The earliest arrivals are what it measures from, so a speaker whose clock
// runs a little faster or slower than ours is followed the same way.
//
// Pure logic on times the caller gives (microseconds of a steady clock): no thread, no clock.
#include "platform/av/MediaFormat.h"

#include <array>
#include <cstdint>
#include <span>

namespace zjh::voice {

class JitterBuffer final {
public:
    static constexpr std::size_t kSlots = 64;

    enum class Arrival { Taken, Late, Duplicate, Restarted };
    enum class Play {
        Packet,  // the frame itself
        Fec,     // the frame was missing: rebuild it from the next frame's FEC data
        Conceal, // the frame was missing and so is the next: conceal it
        Stretch, // the buffer grows: conceal one more frame that stands for none
    };
    struct Due {
        Play what = Play::Conceal;
        std::uint32_t sequence = 0;
        // Packet: the frame's Opus packet; Fec: the next frame's. Valid until the next Insert.
        std::span<const std::uint8_t> payload;
    };
    struct Counters {
        std::uint64_t taken = 0, late = 0, duplicate = 0, restarts = 0;
        std::uint64_t played = 0, fec = 0, concealed = 0, grown = 0, shrunk = 0;
    };

    Arrival Insert(std::uint32_t sequence, std::span<const std::uint8_t> payload, std::int64_t nowUs);
    // Whether frames are due; false before the first frame and after a silence.
    bool Playing() const { return playing_; }
    // When the next frame is due.
    std::int64_t NextDueUs() const { return dueUs_; }
    // The frame due at NextDueUs(); only while Playing(). The buffer moves on by one frame.
    Due Pop();

    // How far behind the earliest arrivals frames are played now, and how far they should be.
    std::int64_t DelayUs() const;
    std::int64_t TargetUs() const { return targetUs_; }
    const Counters& Stats() const { return counters_; }

private:
    struct Slot {
        bool full = false;
        std::uint32_t sequence = 0;
        std::size_t size = 0;
        std::array<std::uint8_t, media::kMaxAudioPayload> bytes{};
    };
    struct Transit {
        std::int64_t atUs = 0;
        std::int64_t offsetUs = 0; // arrival minus the frame's place in the stream
    };

    void Restart(std::uint32_t sequence, std::int64_t nowUs);
    std::int64_t OffsetOf(std::uint32_t sequence, std::int64_t atUs) const;
    void Adapt();
    Slot* Find(std::uint32_t sequence);

    std::array<Slot, kSlots> slots_{};
    std::array<Transit, 128> transits_{};
    std::size_t transitCount_ = 0, transitNext_ = 0;
    bool playing_ = false;
    std::uint32_t first_ = 0; // the sequence number the stream's places count from
    std::uint32_t next_ = 0;  // the frame due next
    std::int64_t dueUs_ = 0;
    std::int64_t targetUs_ = 0;
    std::int64_t earliestUs_ = 0; // the lowest offset in the window
    std::int64_t lastShrinkUs_ = 0;
    int missing_ = 0; // frames concealed in a row
    Counters counters_;
};

} // namespace zjh::voice
