#pragma once
// The one audio output of the process, shared by every wave mixer: an OpenAL device and its
// context. OpenAL mixes on a thread of its own, so nothing here waits on sound.
//
// Without a usable device (no sound card, no sound server) the output falls back to a silent one:
// an OpenAL loopback device whose mix a small thread of ours pulls at the real-time pace and
// throws away. Sounds then play, end and loop exactly as they would on a card, only silently, and
// start-up goes on. That thread pulls only while a sound may be playing and sleeps otherwise, so a
// quiet table costs nothing.
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace zjh {

class WaveDevice final {
public:
    enum class Kind { None, Device, Silent };

    // The shared output, opened on first use and closed when the last holder lets it go.
    static std::shared_ptr<WaveDevice> Acquire();

    ~WaveDevice();
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    // Device: OpenAL's own output (a card, a sound server, or the driver ALSOFT_DRIVERS names);
    // Silent: the fallback above; None: not even that, and every mixer stays mute.
    Kind Output() const { return kind_; }
    bool Usable() const { return kind_ != Kind::None; }
    // A sound of this length starts now: the silent output mixes at least that long (and a little
    // more, so that the sound's end is reached).
    void KeepMixing(std::chrono::milliseconds length);

private:
    WaveDevice();
    bool OpenSilent();
    void RenderSilently();

    Kind kind_ = Kind::None;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point mixUntil_{};
    std::thread renderer_;
};

} // namespace zjh
