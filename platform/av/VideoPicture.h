#pragma once
// The speaker slots' pictures inside the engine: 176 x 144 in planar YUV 4:2:0 (what cameras give
// and VP8 codes), and the one conversion to what a receive window draws, bottom-up blue-green-red
// rows of 528 bytes.
#include "platform/av/AvFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zjh::video {

inline constexpr int kWidth = kAvFrameWidth;
inline constexpr int kHeight = kAvFrameHeight;
inline constexpr std::size_t kLumaBytes = static_cast<std::size_t>(kWidth) * kHeight;
inline constexpr std::size_t kChromaBytes = kLumaBytes / 4;
inline constexpr std::size_t kPictureBytes = kLumaBytes + 2 * kChromaBytes; // 38016

// Y, then U, then V, each plane without padding: the layout the VP8 encoder takes as it is.
struct Picture {
    std::array<std::uint8_t, kPictureBytes> bytes{};

    std::span<std::uint8_t> Y() { return std::span(bytes).first(kLumaBytes); }
    std::span<std::uint8_t> U() { return std::span(bytes).subspan(kLumaBytes, kChromaBytes); }
    std::span<std::uint8_t> V() { return std::span(bytes).subspan(kLumaBytes + kChromaBytes, kChromaBytes); }
};

// A picture of any size in planes with their own strides, as a camera or the decoder gives it.
struct PlanarView {
    int width = 0;
    int height = 0;
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
};

// Fills `out` from `in`, scaled to 176 x 144 (nearest sample) when it has another size; false for
// an empty view.
bool ScaleInto(const PlanarView& in, Picture& out);

// The picture as 76,032 bytes of bottom-up blue-green-red rows (studio-range BT.601).
void ToBottomUpBgr(const Picture& in, std::span<std::uint8_t, kAvFrameBytes> out);

// One pixel from red, green and blue to Y, U, V (studio-range BT.601).
struct Yuv {
    std::uint8_t y, u, v;
};
Yuv ToYuv(int r, int g, int b);

} // namespace zjh::video
