#pragma once
// Durations of the audio stand-in.

namespace zjh::audio {

// The silent output pulls its mix in steps of this many milliseconds.
inline constexpr int kSilentRenderStepMs = 20;
// The silent output keeps mixing this long past a sound's end, so the sound is seen to end.
inline constexpr int kSilentRenderTailMs = 200;

} // namespace zjh::audio

namespace zjh::audio {

// An output stays open this long after its last sound ended, then closes until the next sound.
inline constexpr int kIdleCloseMs = 20000;

} // namespace zjh::audio
