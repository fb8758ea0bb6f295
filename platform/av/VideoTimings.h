#pragma once
// Every period and rate of the engine's video, in one place.
#include <chrono>

namespace zjh::video {

using namespace std::chrono_literals;

// Pictures a second unless the engine's setting says otherwise, and the most it may say.
inline constexpr int kDefaultFramesPerSecond = 10;
inline constexpr int kMaxFramesPerSecond = 15;
// The encoder's rate in kbit/s; the relay lets through twice as much.
inline constexpr unsigned kBitrateKbps = 128;
// A key frame at least this often, so that a listener who lost one recovers on its own too.
inline constexpr std::chrono::seconds kKeyFrameEvery = 3s;
// A key frame may take this many times an average frame's bits: big enough to look right at
// once, small enough to fit the relay's burst.
inline constexpr unsigned kMaxKeyFramePercent = 400;
// A receiver that lost a frame asks for a key frame at most this often.
inline constexpr std::chrono::milliseconds kKeyRequestGap = 1s;

} // namespace zjh::video
