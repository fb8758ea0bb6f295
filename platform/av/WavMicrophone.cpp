// A WAV file as the microphone, for tests and demonstrations: read whole, turned into 48 kHz mono,
// and handed out one frame every 20 ms, round and round.
#include "platform/audio/WaveData.h"
#include "platform/av/VoiceDevices.h"
#include "platform/av/VoiceTimings.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace zjh::voice {
namespace {

// Mono at the engine's rate; a file at another rate is resampled linearly, which is plenty for a
// test signal or a demonstration.
std::vector<std::int16_t> ToEngineFormat(const TWaveData& wave) {
    const auto frames = static_cast<std::size_t>(wave.Frames());
    std::vector<std::int16_t> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < wave.channels; ++c)
            sum += wave.samples[i * static_cast<std::size_t>(wave.channels) + static_cast<std::size_t>(c)];
        mono[i] = static_cast<std::int16_t>(sum / wave.channels);
    }
    if (wave.sampleRate == kSampleRate || mono.empty()) return mono;
    const double step = static_cast<double>(wave.sampleRate) / kSampleRate;
    const auto count = static_cast<std::size_t>(static_cast<double>(frames) / step);
    std::vector<std::int16_t> out(std::max<std::size_t>(count, 1));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto left = std::min(static_cast<std::size_t>(at), frames - 1);
        const std::size_t right = std::min(left + 1, frames - 1);
        const double part = at - static_cast<double>(left);
        out[i] = static_cast<std::int16_t>(mono[left] + (mono[right] - mono[left]) * part);
    }
    return out;
}

class WavMicrophone final : public IMicrophone {
public:
    explicit WavMicrophone(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}

    bool Read(std::span<std::int16_t> frame, const VoiceStop& stop) override {
        // A frame is there once its 20 ms have passed, as with a recording device.
        const auto now = std::chrono::steady_clock::now();
        if (next_ == std::chrono::steady_clock::time_point{}) next_ = now;
        next_ += kFrame;
        // After a stall, go on from now rather than hand over a burst.
        if (now - next_ > 5 * kFrame) next_ = now;
        if (stop.WaitUntil(next_)) return false;
        for (std::int16_t& s : frame) {
            s = samples_[at_];
            at_ = (at_ + 1) % samples_.size();
        }
        return true;
    }

private:
    std::vector<std::int16_t> samples_;
    std::size_t at_ = 0;
    std::chrono::steady_clock::time_point next_{};
};

std::atomic<bool> noWav{false};

} // namespace

std::unique_ptr<IMicrophone> OpenWavMicrophone(const std::string& file) {
    const auto wave = LoadWaveFile(file);
    if (!wave || wave->Frames() <= 0) {
        LogOnce(noWav, "the microphone's sound file cannot be read; the speaker stays silent");
        return nullptr;
    }
    return std::make_unique<WavMicrophone>(ToEngineFormat(*wave));
}

} // namespace zjh::voice
