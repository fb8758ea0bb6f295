#include "platform/audio/WaveDevice.h"

#include "platform/audio/AudioTimings.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace zjh {
namespace {

constexpr ALCint kSilentRate = 22050;
// The table uses no effects, so its sources need no effect sends. OpenAL sets up mixing state for
// 256 sources at once, whatever count is asked for, and each send adds to every one of them:
// without sends a context takes about 0.8 MB less.
constexpr ALCint kEffectSends = 0;

std::mutex& sharedLock() {
    static std::mutex lock;
    return lock;
}

std::weak_ptr<WaveDevice>& shared() {
    static std::weak_ptr<WaveDevice> device;
    return device;
}

} // namespace

std::shared_ptr<WaveDevice> WaveDevice::Acquire() {
    const std::lock_guard guard(sharedLock());
    if (auto device = shared().lock()) return device;
    std::shared_ptr<WaveDevice> device(new WaveDevice());
    shared() = device;
    return device;
}

WaveDevice::WaveDevice() {
    device_ = alcOpenDevice(nullptr);
    if (device_) {
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, kEffectSends, 0};
        context_ = alcCreateContext(device_, attributes);
        if (context_ && alcMakeContextCurrent(context_)) {
            kind_ = Kind::Device;
            return;
        }
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }
    if (OpenSilent()) kind_ = Kind::Silent;
}

bool WaveDevice::OpenSilent() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return false;
    device_ = open(nullptr);
    if (!device_) return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,           ALC_FREQUENCY,   kSilentRate,
                                 ALC_MAX_AUXILIARY_SENDS,  kEffectSends,    0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
        return false;
    }
    renderer_ = std::thread([this] { RenderSilently(); });
    return true;
}

void WaveDevice::KeepMixing(std::chrono::milliseconds length) {
    if (kind_ != Kind::Silent) return;
    {
        const std::lock_guard guard(lock_);
        const auto until =
            std::chrono::steady_clock::now() + length + std::chrono::milliseconds(audio::kSilentRenderTailMs);
        if (until <= mixUntil_) return;
        mixUntil_ = until;
    }
    wake_.notify_one();
}

void WaveDevice::RenderSilently() {
    const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::milliseconds(audio::kSilentRenderStepMs);
    std::vector<ALshort> scratch;
    std::unique_lock guard(lock_);
    while (!stop_.load()) {
        // Nothing sounds: sleep until a sound starts.
        wake_.wait(guard, [&] { return stop_.load() || Clock::now() < mixUntil_; });
        auto last = Clock::now();
        while (!stop_.load() && Clock::now() < mixUntil_) {
            guard.unlock();
            std::this_thread::sleep_for(step);
            const auto now = Clock::now();
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
            last = now;
            // Frames of the time that passed, at most a second's worth after a long stall.
            const auto frames =
                static_cast<ALCsizei>(std::min<long long>(elapsed * kSilentRate / 1000000, kSilentRate));
            if (frames > 0) {
                scratch.resize(static_cast<std::size_t>(frames) * 2);
                render(device_, scratch.data(), frames);
            }
            guard.lock();
        }
    }
}

WaveDevice::~WaveDevice() {
    {
        const std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_one();
    if (renderer_.joinable()) renderer_.join();
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

} // namespace zjh
