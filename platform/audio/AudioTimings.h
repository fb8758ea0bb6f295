#pragma once
// Durations of the audio stand-in.

namespace zjh::audio {

// The silent output pulls its mix in steps of this many milliseconds.
inline constexpr int kSilentRenderStepMs = 20;

} // namespace zjh::audio
