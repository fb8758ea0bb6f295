#pragma once
// Durations of the audio stand-in.

namespace zjh::audio {

// After a quiet stall the silent output mixes at most this much of it: longer than any sound that
// does not loop.
inline constexpr int kSilentCatchUpMaxMs = 10000;
// The silent output keeps mixing this long past a sound's end, so the sound is seen to end.
inline constexpr int kSilentRenderTailMs = 200;

} // namespace zjh::audio

namespace zjh::audio {

// An output stays open this long after its last sound ended, then closes until the next sound.
inline constexpr int kIdleCloseMs = 20000;

} // namespace zjh::audio
