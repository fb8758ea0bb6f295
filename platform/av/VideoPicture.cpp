/*
 * Converts between planes from a camera or decoder and the engine's fixed 176 x 144 picture.
 * ScaleInto resamples each plane by nearest sample, ToBottomUpBgr turns a picture into the
 * window's bitmap, and ToYuv converts single pixels the other way.
 */
#include "platform/av/VideoPicture.h"

#include <algorithm>

namespace zjh::video {
namespace {

std::uint8_t Clamp(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

void ScalePlane(const std::uint8_t* in, int inW, int inH, int stride, std::span<std::uint8_t> out, int outW,
                int outH) {
    for (int y = 0; y < outH; ++y) {
        // Nearest sample: output row y reads source row y*inH/outH, so a 288-row plane scaled to
        // 144 rows reads rows 0, 2, 4 and so on; columns are picked the same way.
        const std::uint8_t* row = in + static_cast<std::ptrdiff_t>(y * inH / outH) * stride;
        for (int x = 0; x < outW; ++x)
            out[static_cast<std::size_t>(y * outW + x)] = row[x * inW / outW];
    }
}

} // namespace

bool ScaleInto(const PlanarView& in, Picture& out) {
    if (in.width < 2 || in.height < 2 || !in.y || !in.u || !in.v) return false;
    ScalePlane(in.y, in.width, in.height, in.yStride, out.Y(), kWidth, kHeight);
    // Chroma planes are half size rounded up, so a 175-pixel-wide source has 88 chroma columns.
    const int cw = (in.width + 1) / 2, ch = (in.height + 1) / 2;
    ScalePlane(in.u, cw, ch, in.uvStride, out.U(), kWidth / 2, kHeight / 2);
    ScalePlane(in.v, cw, ch, in.uvStride, out.V(), kWidth / 2, kHeight / 2);
    return true;
}

void ToBottomUpBgr(const Picture& in, std::span<std::uint8_t, kAvFrameBytes> out) {
    const std::uint8_t* ys = in.bytes.data();
    const std::uint8_t* us = ys + kLumaBytes;
    const std::uint8_t* vs = us + kChromaBytes;
    for (int y = 0; y < kHeight; ++y) {
        // The first row of the picture is the last row of the bitmap.
        std::uint8_t* row = out.data() + static_cast<std::size_t>(kHeight - 1 - y) * kAvFrameStride;
        for (int x = 0; x < kWidth; ++x) {
            // Each 2x2 block of luma shares one U and one V sample, and adding 128 before the
            // shift rounds. Y 16 with U and V at 128 gives 0 in all three bytes (black); Y 235
            // gives 65390 >> 8 = 255 (white).
            const int c = 298 * (ys[y * kWidth + x] - 16);
            const int d = us[(y / 2) * (kWidth / 2) + x / 2] - 128;
            const int e = vs[(y / 2) * (kWidth / 2) + x / 2] - 128;
            row[3 * x] = Clamp((c + 516 * d + 128) >> 8);
            row[3 * x + 1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
            row[3 * x + 2] = Clamp((c + 409 * e + 128) >> 8);
        }
    }
}

Yuv ToYuv(int r, int g, int b) {
    return {Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
            Clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
            Clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

} // namespace zjh::video
