#pragma once
// The level a volume meter shows for a stream of 20 ms frames, on the kAvFullLevel scale. It
// follows the ear rather than the waveform: the frame's loudness in decibels, from -60 dBFS
// (empty meter) to 0 dBFS (full), rising at once and falling back over a few hundred
// milliseconds so that the meter does not flicker between syllables.
#include <cstdint>
#include <span>

namespace zjh::voice {

class VoiceLevel final {
public:
    // Takes one frame and returns the level to show now.
    std::int32_t Add(std::span<const std::int16_t> frame);
    std::int32_t Current() const { return level_; }
    void Reset() { level_ = 0; }

    // The level of one frame alone.
    static std::int32_t OfFrame(std::span<const std::int16_t> frame);

private:
    std::int32_t level_ = 0;
};

} // namespace zjh::voice
