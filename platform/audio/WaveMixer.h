#pragma once
// A mixer of named, preloaded sounds. Each sound is a buffer with its own volume (hundredths of a
// decibel, -10000 to 0, gain 10^(v / 2000)) and loop flag; playing a sound that still plays
// restarts it from its beginning, stopping one rewinds it. All mixers of the process play through
// the one shared WaveDevice; OpenAL mixes off the caller's thread, so no call waits on sound.
//
// Nothing here throws. A mixer without any output (see WaveDevice) accepts every call and stays
// silent; a sound that could not be added is simply not found.
#include "platform/audio/WaveData.h"
#include "platform/audio/WaveDevice.h"

#include <AL/al.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zjh {

class WaveMixer final {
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
    // The index of the first sound named `name`, or -1.
    int Find(std::string_view name) const;
    int Count() const { return static_cast<int>(sounds_.size()); }

    // Out-of-range volumes are clamped; an index that is not a sound does nothing.
    void SetVolume(int index, int hundredthsDb);
    void SetLoop(int index, bool loop);
    void Play(int index);
    void Stop(int index);

    int Volume(int index) const;
    bool Loop(int index) const;
    // Whether the output is playing the sound now.
    bool Playing(int index) const;
    // The gain the output applies, as it reports it.
    float Gain(int index) const;
    // Seconds into the sound the output has got.
    float Offset(int index) const;

    // The gain of a volume in hundredths of a decibel.
    static float GainOf(int hundredthsDb);

private:
    struct Sound {
        std::string name;
        ALuint buffer = 0;
        ALuint source = 0;
        int volume = 0;
        bool loop = false;
        std::chrono::milliseconds length{0}; // how long one play sounds
    };
    const Sound* At(int index) const;

    std::shared_ptr<WaveDevice> device_;
    std::vector<Sound> sounds_;
};

} // namespace zjh
