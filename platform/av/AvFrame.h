#pragma once
// One video picture as the audio and video engine hands it over, and the scale of its levels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace zjh {

inline constexpr int kAvFrameWidth = 176;
inline constexpr int kAvFrameHeight = 144;
// Rows of a 24-bit bottom-up device-independent bitmap: blue, green, red, no padding at this width.
inline constexpr std::size_t kAvFrameStride = kAvFrameWidth * 3;
inline constexpr std::size_t kAvFrameBytes = kAvFrameStride * kAvFrameHeight; // 76032
// A level of this value fills a volume meter.
inline constexpr std::int32_t kAvFullLevel = 8000;

struct AvFrame {
    // The byte count as the engine reports it; a receiver never trusts it (see UsableBytes).
    std::int32_t byteCount = 0;
    // The bytes that really exist behind the frame; valid only during the handler call.
    std::span<const std::uint8_t> pixels;

    // How many bytes may be copied: the reported count kept within 0 to 76032 and within pixels.
    std::size_t UsableBytes() const;
};

// Receives frames; engines call it on the UI thread only.
using AvFrameHandler = std::function<void(const AvFrame&)>;

} // namespace zjh
