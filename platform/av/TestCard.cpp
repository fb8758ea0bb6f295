#include "platform/av/TestCard.h"

namespace zjh::video {
namespace {

struct Rgb {
    int r, g, b;
};

// White, yellow, cyan, green, magenta, red, blue, black: the bars anyone recognises.
constexpr Rgb kBars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                         {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
constexpr int kBarsHeight = 96;
constexpr int kBall = 10; // radius

Rgb ColourAt(int x, int y, std::uint32_t frame, int ballX, int ballY) {
    if (y < kBarsHeight) {
        // A bright line sweeps across the bars, one pixel more each frame.
        if (x == static_cast<int>(frame * 3 % kWidth)) return {255, 255, 255};
        return kBars[x * 8 / kWidth];
    }
    const int dx = x - ballX, dy = y - ballY;
    if (dx * dx + dy * dy <= kBall * kBall) return {250, 200, 40};
    // A dark floor with a grey ramp, so that the picture is never flat.
    const int shade = 40 + x * 60 / kWidth;
    return {shade, shade, shade + 20};
}

// A coordinate that bounces between lo and hi, moving `step` each frame.
int Bounce(std::uint32_t frame, int step, int lo, int hi) {
    const int span = hi - lo;
    const int at =
        static_cast<int>(frame * static_cast<std::uint32_t>(step) % static_cast<std::uint32_t>(2 * span));
    return lo + (at <= span ? at : 2 * span - at);
}

} // namespace

void DrawTestCard(std::uint32_t frameNumber, Picture& out) {
    const int ballX = Bounce(frameNumber, 5, kBall, kWidth - 1 - kBall);
    const int ballY = Bounce(frameNumber, 2, kBarsHeight + kBall, kHeight - 1 - kBall);
    auto y = out.Y(), u = out.U(), v = out.V();
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = ColourAt(x, row, frameNumber, ballX, ballY);
            const Yuv p = ToYuv(c.r, c.g, c.b);
            y[static_cast<std::size_t>(row * kWidth + x)] = p.y;
            // Each colour sample stands for the 2 x 2 block it starts.
            if (row % 2 == 0 && x % 2 == 0) {
                const auto at = static_cast<std::size_t>((row / 2) * (kWidth / 2) + x / 2);
                u[at] = p.u;
                v[at] = p.v;
            }
        }
}

} // namespace zjh::video
