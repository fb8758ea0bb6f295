#pragma once
// The live voice engine of the speaker slots (docs/media-format.md). A sender records the
// player's microphone (or a WAV file), encodes it with Opus and sends it to the slot's media
// port; a receiver subscribes to its slot at the relay, holds the frames in a jitter buffer,
// decodes them and plays them on a streaming source of the sound output. Each runs on a thread of
// its own, and only while it has something to do: a sender from Start to Stop, a receiver while
// its slot is held by someone else and its sound is on. The UI thread only makes the calls and
// reads the levels.
#include "platform/av/IZelAvEngine.h"
#include "platform/av/JitterBuffer.h"
#include "platform/av/VideoDevices.h"
#include "platform/av/VoiceDevices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace zjh {

// What tests and benchmarks watch; called on the engine's threads.
struct VoiceTap {
    // A recorded frame is handed to the encoder (the frame's sequence number, steady-clock µs).
    std::function<void(std::uint32_t sequence, std::int64_t us)> encoding;
    // A frame is queued for playback: what it was made from, its samples, when.
    std::function<void(const voice::JitterBuffer::Due& due, std::span<const std::int16_t> pcm,
                       std::int64_t us)>
        played;
    // A camera picture is handed to the video encoder (its frame number, the picture, when).
    std::function<void(std::uint32_t frame, const video::Picture& picture, std::int64_t us)> captured;
    // A decoded picture is handed to the frame handler (its frame number, the 76,032 bytes, when).
    std::function<void(std::uint32_t frame, std::span<const std::uint8_t> bgr, std::int64_t us)> shown;
};

struct VoiceEngineConfig {
    // The room session's key (its connection id), read on the UI thread at each Start.
    std::function<std::uint32_t()> sessionKey;
    // A WAV file spoken instead of the microphone; empty: the capture device.
    std::string microphoneWav;
    // Tests put their own devices in; null: the real ones.
    std::function<std::unique_ptr<voice::IMicrophone>()> microphone;
    std::function<std::unique_ptr<voice::ISpeaker>()> speaker;
    // The camera: the test card when set; otherwise the V4L2 device named here, when it exists;
    // otherwise no video (voice only, the preview stays idle). Tests put their own in.
    bool testCard = false;
    std::string cameraDevice = "/dev/video0";
    std::function<std::unique_ptr<video::ICamera>()> camera;
    // Pictures a second, 1 to 15.
    int framesPerSecond = 10;
    VoiceTap tap;
};

class VoiceAvEngine final : public IZelAvEngine {
public:
    explicit VoiceAvEngine(VoiceEngineConfig config);
    std::shared_ptr<IZelAvSender> CreateZelAvSender() override;
    std::shared_ptr<IZelAvRecv> CreateZelAvReceiver() override;

private:
    std::shared_ptr<const VoiceEngineConfig> config_;
};

// The environment variable that names a WAV file to speak instead of the microphone.
inline constexpr const char* kMicrophoneWavVariable = "ZJH_MIC_WAV";
// The environment variable that chooses the camera: "testcard" for the engine's test card, or a
// V4L2 device's path.
inline constexpr const char* kCameraVariable = "ZJH_CAMERA";
inline constexpr const char* kTestCardName = "testcard";

// The client's engine: the voice engine, with the microphone WAV from the configuration or else
// from ZJH_MIC_WAV and the camera from ZJH_CAMERA when the configuration names none; the silent engine when
// there is no sound at all (no output, no capture device, no WAV), which the log says once.
std::unique_ptr<IZelAvEngine> MakeClientAvEngine(VoiceEngineConfig config);

} // namespace zjh
