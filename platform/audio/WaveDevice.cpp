#include "platform/audio/WaveDevice.h"

#include "platform/audio/AudioTimings.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zjh {
namespace {

using Clock = std::chrono::steady_clock;

// Nobody hears the silent output, so it mixes at the lowest rate OpenAL takes: the sources' clocks
// run the same at any rate, and fewer frames cost less.
constexpr ALCint kSilentRate = 8000;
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

std::atomic<long long>& idleCloseMs() {
    static std::atomic<long long> ms{audio::kIdleCloseMs};
    return ms;
}

// The allocator keeps what a closed output let go for its next use, several megabytes of mixing
// state that would sit idle for the whole quiet spell: hand it back to the system.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

std::shared_ptr<WaveDevice> WaveDevice::Acquire() {
    const std::lock_guard guard(sharedLock());
    if (auto device = shared().lock()) return device;
    std::shared_ptr<WaveDevice> device(new WaveDevice());
    shared() = device;
    return device;
}

std::chrono::milliseconds WaveDevice::IdleClose() {
    return std::chrono::milliseconds(idleCloseMs().load());
}

void WaveDevice::SetIdleClose(std::chrono::milliseconds idle) {
    idleCloseMs() = std::max<long long>(idle.count(), 0);
}

WaveDevice::WaveDevice() {
    // Opened at once, so that a machine without any output is known from the start; closed again
    // once nothing has sounded for a while.
    const std::lock_guard guard(lock_);
    if (!OpenOutputLocked()) return;
    mixUntil_ = Clock::now();
    try {
        worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the output stays open for good, and a silent one stays still.
    }
}

bool WaveDevice::OpenOutputLocked() {
    device_ = alcOpenDevice(nullptr);
    if (device_) {
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, kEffectSends, 0};
        context_ = alcCreateContext(device_, attributes);
        if (context_ && alcMakeContextCurrent(context_)) {
            kind_ = Kind::Device;
            open_ = true;
            return true;
        }
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }
    if (OpenSilentLocked()) {
        kind_ = Kind::Silent;
        open_ = true;
        return true;
    }
    kind_ = Kind::None;
    return false;
}

bool WaveDevice::OpenSilentLocked() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open || !alcGetProcAddress(nullptr, "alcRenderSamplesSOFT")) return false;
    mixedTo_ = Clock::now();
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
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
    return true;
}

void WaveDevice::CloseOutputLocked() {
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    open_ = false;
}

bool WaveDevice::SoundStartsLocked(std::chrono::milliseconds length) {
    // The time before this sound passes first, or the new sound would be mixed through it.
    CatchUpLocked();
    const auto until = Clock::now() + length + std::chrono::milliseconds(audio::kSilentRenderTailMs);
    mixUntil_ = std::max(mixUntil_, until);
    if (!open_) openWanted_ = true;
    wake_.notify_one();
    return open_;
}

void WaveDevice::CatchUpLocked() {
    if (!open_ || kind_ != Kind::Silent || !render_) return;
    const auto now = Clock::now();
    // Past mixUntil_ nothing plays, so the quiet after it needs no mixing; and a stall longer than
    // any sound is mixed only as far as its end.
    const auto to = std::min(now, std::max(mixUntil_, mixedTo_));
    auto frames =
        std::chrono::duration_cast<std::chrono::microseconds>(to - mixedTo_).count() * kSilentRate / 1000000;
    frames =
        std::min<long long>(frames, static_cast<long long>(kSilentRate) * audio::kSilentCatchUpMaxMs / 1000);
    mixedTo_ = now;
    while (frames > 0) {
        const auto chunk = static_cast<ALCsizei>(std::min<long long>(frames, kSilentRate));
        scratch_.resize(static_cast<std::size_t>(chunk) * 2);
        render_(device_, scratch_.data(), chunk);
        frames -= chunk;
    }
}

void WaveDevice::Attach(Client* client) {
    const std::lock_guard guard(lock_);
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void WaveDevice::Detach(Client* client) {
    const std::lock_guard guard(lock_);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void WaveDevice::Run() {
    std::unique_lock guard(lock_);
    while (!stop_) {
        if (!open_) {
            // Closed: sleep until a sound wants the output.
            wake_.wait(guard, [&] { return stop_ || openWanted_; });
            if (stop_) break;
            openWanted_ = false;
            const bool opened = OpenOutputLocked();
            for (Client* client : clients_)
                opened ? client->Restore() : client->Release();
            continue;
        }
        const auto now = Clock::now();
        if (now < mixUntil_) {
            wake_.wait_until(guard, mixUntil_);
            continue;
        }
        // The last sound is over: the silent output mixes up to here once, so it is seen to end.
        CatchUpLocked();
        const auto closeAt = mixUntil_ + IdleClose();
        if (now < closeAt) {
            wake_.wait_until(guard, closeAt);
            continue;
        }
        // A quiet spell: let the output go until the next sound.
        for (Client* client : clients_)
            client->Release();
        CloseOutputLocked();
        ReturnFreedMemory();
    }
}

WaveDevice::~WaveDevice() {
    {
        const std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
    const std::lock_guard guard(lock_);
    CloseOutputLocked();
}

} // namespace zjh
