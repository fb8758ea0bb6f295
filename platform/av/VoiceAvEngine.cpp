/*
 * Builds the client's engine: either the voice engine, which shares one immutable configuration
 * with every sender and receiver it creates, or the silent engine when no audio device exists.
 */
#include "platform/av/VoiceAvEngine.h"

#include "platform/audio/WaveDevice.h"
#include "platform/av/SilentAvEngine.h"
#include "platform/av/VoiceReceiver.h"
#include "platform/av/VoiceSender.h"

#include <cstdlib>
#include <string_view>

namespace zjh {

VoiceAvEngine::VoiceAvEngine(VoiceEngineConfig config)
    : config_(std::make_shared<const VoiceEngineConfig>(std::move(config))) {}

// Each call makes a new sender that holds the same shared configuration.
std::shared_ptr<IZelAvSender> VoiceAvEngine::CreateZelAvSender() {
    return std::make_shared<voice::VoiceSender>(config_);
}

std::shared_ptr<IZelAvRecv> VoiceAvEngine::CreateZelAvReceiver() {
    return std::make_shared<voice::VoiceReceiver>(config_);
}

std::unique_ptr<IZelAvEngine> MakeClientAvEngine(VoiceEngineConfig config) {
    // Values already in the configuration win; the environment only fills what they leave empty,
    // and an empty ZJH_CAMERA is ignored.
    if (config.microphoneWav.empty())
        if (const char* wav = std::getenv(kMicrophoneWavVariable)) config.microphoneWav = wav;
    if (!config.camera && !config.testCard)
        if (const char* camera = std::getenv(kCameraVariable); camera && *camera) {
            if (std::string_view(camera) == kTestCardName)
                config.testCard = true;
            else
                config.cameraDevice = camera;
        }
    // Only sound decides here: a camera alone does not keep the voice engine.
    const bool canSpeak = !config.microphoneWav.empty() || config.microphone || voice::HasCaptureDevice();
    const bool canHear = config.speaker || WaveDevice::Acquire()->Usable();
    if (!canSpeak && !canHear) {
        static std::atomic<bool> said{false};
        voice::LogOnce(said, "no audio device at all; live voice is off");
        return std::make_unique<SilentAvEngine>();
    }
    return std::make_unique<VoiceAvEngine>(std::move(config));
}

} // namespace zjh
