// The system's microphone through OpenAL Soft's capture device: 48 kHz mono, looked at every few
// milliseconds while a frame fills. Capture devices are the device's own, outside the playback
// output's lock.
#include "platform/av/VoiceDevices.h"
#include "platform/av/VoiceTimings.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <chrono>
#include <cstring>

namespace zjh::voice {
namespace {

// Flags handed to LogOnce, one for each of the two failures reported below.
std::atomic<bool> refused{false};
std::atomic<bool> lost{false};

class CaptureMicrophone final : public IMicrophone {
public:
    // Only with the ALC_EXT_disconnect extension can ALC_CONNECTED be asked, so without it Read
    // never notices a lost device.
    explicit CaptureMicrophone(ALCdevice* device)
        : device_(device), canTellLoss_(alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE) {
        // Capture starts at once, so samples gather before the first Read.
        alcCaptureStart(device_);
    }
    ~CaptureMicrophone() override {
        // Capture is stopped before the device is closed; the microphone owns the device from
        // construction to here.
        alcCaptureStop(device_);
        alcCaptureCloseDevice(device_);
    }

    // Polls until a whole frame is ready, then copies exactly frame.size() samples; false on a
    // lost device or when the stop wait ends the read.
    bool Read(std::span<std::int16_t> frame, const VoiceStop& stop) override {
        for (;;) {
            ALCint ready = 0;
            alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &ready);
            if (ready >= static_cast<ALCint>(frame.size())) {
                alcCaptureSamples(device_, frame.data(), static_cast<ALCsizei>(frame.size()));
                return true;
            }
            if (canTellLoss_) {
                ALCint connected = ALC_TRUE;
                alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
                if (connected == ALC_FALSE) {
                    LogOnce(lost, "the capture device went away; the speaker stays silent");
                    return false;
                }
            }
            // Sleeps one kCapturePoll at most between looks; a true from the wait abandons the
            // frame.
            if (stop.WaitUntil(std::chrono::steady_clock::now() + kCapturePoll)) return false;
        }
    }

private:
    ALCdevice* device_;
    bool canTellLoss_;
};

} // namespace

bool HasCaptureDevice() {
    // A null device asks for the default capture device's name; an empty name counts as none.
    const ALCchar* name = alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
    return name && *name;
}

std::unique_ptr<IMicrophone> OpenCaptureMicrophone() {
    // Multiplies before dividing to keep the fraction: a rate of 48000 and a count of 100 give
    // 4800 samples.
    constexpr ALCsizei kBufferSamples = kSampleRate * static_cast<int>(kCaptureBuffer.count()) / 1000;
    ALCdevice* device = alcCaptureOpenDevice(nullptr, kSampleRate, AL_FORMAT_MONO16, kBufferSamples);
    if (!device) {
        LogOnce(refused, "no capture device, or it refused to open; the speaker stays silent");
        return nullptr;
    }
    // The microphone takes ownership of the device and closes it when destroyed.
    return std::make_unique<CaptureMicrophone>(device);
}

} // namespace zjh::voice
