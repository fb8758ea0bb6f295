#include "platform/av/VoiceLevel.h"

#include "platform/av/AvFrame.h"

#include <algorithm>
#include <cmath>

namespace zjh::voice {
namespace {

constexpr double kFloorDb = -60.0;
// How much of the full scale the meter gives back per frame: empty from full in 300 ms.
constexpr std::int32_t kFallPerFrame = kAvFullLevel * 20 / 300;

} // namespace

std::int32_t VoiceLevel::OfFrame(std::span<const std::int16_t> frame) {
    if (frame.empty()) return 0;
    double sum = 0;
    for (const std::int16_t s : frame)
        sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(frame.size())) / 32768.0;
    if (rms <= 0) return 0;
    const double db = 20.0 * std::log10(rms);
    const double share = std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
    return static_cast<std::int32_t>(std::lround(share * kAvFullLevel));
}

std::int32_t VoiceLevel::Add(std::span<const std::int16_t> frame) {
    level_ = std::max(OfFrame(frame), level_ - kFallPerFrame);
    level_ = std::max(level_, 0);
    return level_;
}

} // namespace zjh::voice
