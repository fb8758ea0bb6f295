// One slot's voice on the process's sound output: an OpenAL streaming source fed with the decoded
// frames, its buffers used again once played. It holds the output open only while frames come;
// when the output closes after a quiet spell, the source goes with it and is made anew by the
// next frame.
#include "platform/audio/WaveDevice.h"
#include "platform/av/VoiceDevices.h"
#include "platform/av/VoiceTimings.h"

#include <AL/al.h>
#include <chrono>
#include <vector>

namespace zjh::voice {
namespace {

constexpr ALint kQueueMaxFrames = static_cast<ALint>(kPlaybackQueueMax / kFrame);
constexpr ALint kPrebufferFrames = static_cast<ALint>(kPlaybackPrebuffer / kFrame);

std::atomic<bool> silentOutput{false};

class OutputSpeaker final : public ISpeaker, private WaveDevice::Client {
public:
    explicit OutputSpeaker(std::shared_ptr<WaveDevice> device) : device_(std::move(device)) {
        device_->Attach(this);
    }
    ~OutputSpeaker() override {
        device_->Detach(this);
        const auto guard = device_->Lock();
        if (device_->OpenLocked()) Release();
    }

    void Play(std::span<const std::int16_t> frame) override {
        const auto guard = device_->Lock();
        // While the output opens after a quiet spell, frames are lost: a few tens of milliseconds.
        if (!device_->SoundStartsLocked(
                std::chrono::duration_cast<std::chrono::milliseconds>(kPlaybackQueueMax)))
            return;
        if (!source_ && !MakeSource()) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint done = 0;
            alSourceUnqueueBuffers(source_, 1, &done);
            spare_.push_back(done);
        }
        ALint queued = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        // A sound card slower than the speaker's clock: let a frame go rather than fall behind.
        if (queued >= kQueueMaxFrames) return;
        ALuint buffer = 0;
        if (!spare_.empty()) {
            buffer = spare_.back();
            spare_.pop_back();
        } else {
            alGenBuffers(1, &buffer);
            if (alGetError() != AL_NO_ERROR) return;
            buffers_.push_back(buffer);
        }
        alBufferData(buffer, AL_FORMAT_MONO16, frame.data(), static_cast<ALsizei>(frame.size_bytes()),
                     kSampleRate);
        alSourceQueueBuffers(source_, 1, &buffer);
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Started, or run dry after a gap: play again once a little is queued.
        if (state != AL_PLAYING && queued + 1 >= kPrebufferFrames) alSourcePlay(source_);
        alGetError();
    }

private:
    bool MakeSource() {
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
            return false;
        }
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.f, 0.f, 0.f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.f);
        return true;
    }
    void Restore() override {}
    void Release() override {
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        // Queued buffers were let go by the source above, so every one of them can go.
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        buffers_.clear();
        spare_.clear();
        source_ = 0;
    }

    std::shared_ptr<WaveDevice> device_;
    ALuint source_ = 0;
    std::vector<ALuint> buffers_; // every buffer made, queued or spare
    std::vector<ALuint> spare_;
};

} // namespace

std::unique_ptr<ISpeaker> OpenOutputSpeaker() {
    auto device = WaveDevice::Acquire();
    if (!device->Usable()) return nullptr;
    if (device->Output() == WaveDevice::Kind::Silent)
        LogOnce(silentOutput, "no sound output; voices play silently, their meters still move");
    return std::make_unique<OutputSpeaker>(std::move(device));
}

} // namespace zjh::voice
