#pragma once
// Every period and size of the voice engine, in one place.
#include <chrono>
#include <cstddef>

namespace zjh::voice {

using namespace std::chrono_literals;

// One Opus frame: 20 ms of 48 kHz mono.
inline constexpr std::chrono::microseconds kFrame = 20ms;
inline constexpr std::size_t kFrameSamples = 960;
inline constexpr int kSampleRate = 48000;
// The encoder's rate: wide-band voice with room for its FEC data, well under the relay's cap.
inline constexpr int kBitrate = 32000;
// The loss the encoder plans its FEC data for.
inline constexpr int kExpectedLossPercent = 10;

// The jitter buffer starts this far behind the earliest arrivals and never goes below it,
inline constexpr std::chrono::microseconds kJitterStart = 40ms;
// nor above this.
inline constexpr std::chrono::microseconds kJitterMax = 200ms;
// Frames are looked at over this long a window to size the buffer; it shrinks only after frames
// have come early for that long.
inline constexpr std::chrono::microseconds kJitterWindow = 2s;
// After this long without a frame the slot counts as silent and playback waits for the next.
inline constexpr std::chrono::microseconds kSilenceAfter = 200ms;

// A listener refreshes its subscription this often; the relay forgets it after 15 s.
inline constexpr std::chrono::milliseconds kSubscribeRefresh = 5s;
// A subscribe that gets no slot state is sent again after this long, kSubscribeTries times in all.
inline constexpr std::chrono::milliseconds kSubscribeRetry = 1s;
inline constexpr int kSubscribeTries = 3;

// The playback queue of a slot holds at most this much; beyond it a frame is dropped, which
// keeps a sound card that runs slower than the speaker's clock from piling up delay.
inline constexpr std::chrono::milliseconds kPlaybackQueueMax = 120ms;
// Playback starts once this much is queued.
inline constexpr std::chrono::milliseconds kPlaybackPrebuffer = 40ms;
// The capture device holds this much before it overflows.
inline constexpr std::chrono::milliseconds kCaptureBuffer = 500ms;
// How often the capture device is looked at while a frame fills.
inline constexpr std::chrono::milliseconds kCapturePoll = 5ms;

} // namespace zjh::voice
