#pragma once
// Where the engine's sound comes from and goes to. A microphone hands over one 20 ms frame at a
// time, at the pace it records; a speaker takes the decoded frames of one slot. Both are made on,
// used from and freed on the engine thread that needs them.
#include "platform/av/VoiceStop.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zjh::voice {

class IMicrophone {
public:
    virtual ~IMicrophone() = default;
    // Fills `frame` (kFrameSamples samples) once they are recorded. False when `stop` was raised
    // or the device is gone; the sender then stops.
    virtual bool Read(std::span<std::int16_t> frame, const VoiceStop& stop) = 0;
};

class ISpeaker {
public:
    virtual ~ISpeaker() = default;
    // One decoded frame, in playing order; never waits.
    virtual void Play(std::span<const std::int16_t> frame) = 0;
};

// A WAV file played in a loop at the real-time pace, as if it were spoken into a microphone;
// null when the file is no sound (logged once).
std::unique_ptr<IMicrophone> OpenWavMicrophone(const std::string& file);
// The system's default capture device; null when there is none or it refuses (logged once).
std::unique_ptr<IMicrophone> OpenCaptureMicrophone();
// Whether the system names a capture device at all, without opening it.
bool HasCaptureDevice();
// A streaming source on the process's sound output; null when there is no output at all.
std::unique_ptr<ISpeaker> OpenOutputSpeaker();

// Says `what` once in the platform log for each `flag`.
void LogOnce(std::atomic<bool>& flag, const char* what);

} // namespace zjh::voice
