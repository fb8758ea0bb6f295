#pragma once
// The one audio output of the process, shared by every wave mixer: an OpenAL device and its
// context. OpenAL mixes on a thread of its own, so nothing here waits on sound.
//
// Without a usable device (no sound card, no sound server) the output falls back to a silent one:
// an OpenAL loopback device whose mix we pull and throw away. Nobody hears it, so it is pulled
// only when someone looks: before a sound starts, before a source's state or offset is read
// (CatchUpLocked) and once when the last sound is due to end, each time for all the time that
// passed. Sounds then play, end and loop as they would on a card, only silently, and start-up goes
// on; a playing table wakes no thread of ours to mix silence.
//
// The output is held only while there is something to hear. An open OpenAL device mixes all the
// time, silence included: on a sound server that is a stream kept running and a steady share of
// a core, plus several megabytes of mixing state. So once the last sound has ended and a quiet
// spell has passed (IdleClose), the device and its context are closed; the next sound opens them
// again on the output's own thread, and the mixers bring their sounds back (see Client). A quiet
// table therefore costs nothing, and the first sound after a quiet spell starts a few tens of
// milliseconds late.
//
// Every OpenAL call of the process is made holding Lock(): the output may be closed at any moment
// between two of them otherwise.
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zjh {

class WaveDevice final {
public:
    enum class Kind { None, Device, Silent };

    // What a mixer does when the output comes and goes. Both are called on the output's thread,
    // holding Lock(), with the context current.
    class Client {
    public:
        // The output has just opened: make the sounds again and start those asked for meanwhile.
        virtual void Restore() = 0;
        // The output is about to close (or failed to open): let go of every OpenAL object.
        virtual void Release() = 0;

    protected:
        ~Client() = default;
    };

    // The shared output, opened on first use and closed when the last holder lets it go.
    static std::shared_ptr<WaveDevice> Acquire();
    // How long a quiet output stays open after its last sound ended.
    static std::chrono::milliseconds IdleClose();
    // Tests shorten it; it applies from the next sound on.
    static void SetIdleClose(std::chrono::milliseconds idle);

    ~WaveDevice();
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    // Device: OpenAL's own output (a card, a sound server, or the driver ALSOFT_DRIVERS names);
    // Silent: the fallback above; None: not even that, and every mixer stays mute.
    Kind Output() const { return kind_.load(); }
    bool Usable() const { return kind_.load() != Kind::None; }

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(lock_); }
    // Holding Lock(): whether the device and its context are open now.
    bool OpenLocked() const { return open_; }
    // Holding Lock(): a sound of this length starts now. The output stays open (and the silent
    // one mixes) at least that long and a little more. Returns true when the output is open and
    // the sound can start at once; false when it is being opened, and the mixer starts the sound
    // in Restore.
    bool SoundStartsLocked(std::chrono::milliseconds length);
    // Holding Lock(): on the silent output, mixes the time that passed since it was last mixed, so
    // that the sources' states and offsets are those of now. Nothing to do on a device.
    void CatchUpLocked();

    void Attach(Client* client);
    void Detach(Client* client);

private:
    WaveDevice();
    // Holding the lock: opens a device, else the silent output; false when neither is to be had.
    bool OpenOutputLocked();
    bool OpenSilentLocked();
    void CloseOutputLocked();
    void Run();

    std::atomic<Kind> kind_{Kind::None};
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool open_ = false;
    bool openWanted_ = false;
    bool stop_ = false;
    std::mutex lock_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point mixUntil_{};
    // The silent output: mixed up to this moment, with this function, into this scratch.
    std::chrono::steady_clock::time_point mixedTo_{};
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::vector<ALCshort> scratch_;
    std::vector<Client*> clients_;
    std::thread worker_;
};

} // namespace zjh
