#pragma once
// Sound files decoded into memory: 16-bit samples, interleaved, one or two channels. Any format
// libsndfile reads will do (the table's sounds are WAV files). No Qt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zjh {

struct TWaveData {
    std::vector<std::int16_t> samples; // interleaved frames
    int channels = 1;                  // 1 or 2
    int sampleRate = 0;                // frames per second
    std::int64_t Frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
};

// The longest sound kept: longer files are refused rather than filling memory.
inline constexpr std::int64_t kMaxWaveFrames = std::int64_t{10} * 60 * 48000;

// Decodes `fileName`; nothing for a missing, unreadable or unsupported file, more than two
// channels, an empty sound or one longer than kMaxWaveFrames.
std::optional<TWaveData> LoadWaveFile(const std::string& fileName);

} // namespace zjh
