#pragma once
// A mixer of named, preloaded sounds. Each sound is a buffer with its own volume (hundredths of a
// decibel, -10000 to 0, gain 10^(v / 2000)) and loop flag; playing a sound that still plays
// restarts it from its beginning, stopping one rewinds it. All mixers of the process play through
// the one shared WaveDevice; OpenAL mixes off the caller's thread, so no call waits on sound.
// Each mixer keeps its sounds' samples, so that it can give them back to the output whenever the
// output opens again after a quiet spell; a sound played while it is closed starts once it is open.
//
// Nothing here throws. A mixer without any output (see WaveDevice) accepts every call and stays
// silent; a sound that could not be added is simply not found.
#include "platform/audio/WaveData.h"
#include "platform/audio/WaveDevice.h"

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zjh {

class WaveMixer final : private WaveDevice::Client {
public:
    static constexpr int kMinVolume = -10000;
    static constexpr int kMaxVolume = 0;

    WaveMixer() = default;
    ~WaveMixer();
    WaveMixer(const WaveMixer&) = delete;
    WaveMixer& operator=(const WaveMixer&) = delete;

    // Connects to the shared output. Returns false when there is no output at all; the mixer then
    // stays mute but usable.
    bool Open();
    bool IsOpen() const { return device_ && device_->Usable(); }

    // Adds `wave` under `name` (volume 0, no loop) and returns its index, or -1 when the mixer is
    // mute or the output refuses the sound.
    int AddBuffer(const std::string& name, const TWaveData& wave);
    // The same for a sound file, which is read now and read again whenever the output opens after
    // a quiet spell, instead of being kept in memory; -1 when it is no sound. A file that is no
    // longer a sound by then stays silent.
    int AddFile(const std::string& name, const std::string& fileName);
    // The index of the first sound named `name`, or -1.
    int Find(std::string_view name) const;
    int Count() const { return static_cast<int>(sounds_.size()); }

    // Out-of-range volumes are clamped; an index that is not a sound does nothing.
    void SetVolume(int index, int hundredthsDb);
    void SetLoop(int index, bool loop);
    void Play(int index);
    void Stop(int index);

    // Every sound plays at its own volume plus the mixer's master volume (hundredths of a decibel,
    // clamped like a sound's): the player's one loudness control over all of a mixer's sounds. A
    // muted mixer plays silently, so a sound that is playing goes quiet at once and plays on.
    void SetMasterVolume(int hundredthsDb);
    int MasterVolume() const { return master_; }
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

    int Volume(int index) const;
    bool Loop(int index) const;
    // Whether the output is playing the sound now.
    bool Playing(int index) const;
    // The gain the output applies, as it reports it: master volume and mute included.
    float Gain(int index) const;
    // Seconds into the sound the output has got.
    float Offset(int index) const;

    // The gain of a volume in hundredths of a decibel.
    static float GainOf(int hundredthsDb);

private:
    struct Sound {
        std::string name;
        std::string file;                  // read again at each opening, or else
        std::vector<std::int16_t> samples; // kept in memory
        ALenum format = 0;
        int rate = 0;
        ALuint buffer = 0; // 0 while the output is closed
        ALuint source = 0;
        int volume = 0;
        bool loop = false;
        bool pending = false;                // asked to play while the output was closed
        std::chrono::milliseconds length{0}; // how long one play sounds
    };
    const Sound* At(int index) const;
    // Holding the output's lock with its context current: the sound's buffer and source.
    bool MakeLocked(Sound& s, const TWaveData* wave = nullptr) const;
    // The gain a sound plays at: its volume, the master volume and the mute.
    float GainFor(const Sound& s) const;
    void ApplyGainsLocked();
    // Fills in everything but the OpenAL objects; false when `wave` is no sound for the output.
    static bool Describe(Sound& s, const TWaveData& wave);
    int Add(Sound s, const TWaveData& wave);
    static void DropLocked(Sound& s);
    void Restore() override;
    void Release() override;

    std::shared_ptr<WaveDevice> device_;
    std::vector<Sound> sounds_;
    int master_ = 0;
    bool muted_ = false;
};

} // namespace zjh
