/*
 * Keeps a list of named sounds and plays them through the shared WaveDevice output, one OpenAL
 * buffer and source per sound. Each Sound keeps its format, rate, length, volume and loop setting,
 * plus either its samples or its file name, so that Release can drop its OpenAL objects when the
 * output closes and Restore can make them again. OpenAL is called only under the device's Lock().
 * Play asks the device to stay open, and while the output is closed it marks the sound pending so
 * that Restore starts it.
 */
#include "platform/audio/WaveMixer.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace zjh {

WaveMixer::~WaveMixer() {
    // A mixer that Open never reached holds no output and no OpenAL objects.
    if (!device_) return;
    // Out of the output's reach first, then our sounds go.
    device_->Detach(this);
    const auto guard = device_->Lock();
    // When the output is closed, Release has already dropped every source and buffer.
    if (device_->OpenLocked())
        for (Sound& s : sounds_)
            DropLocked(s);
}

bool WaveMixer::Open() {
    if (!device_) {
        device_ = WaveDevice::Acquire();
        // A mixer on an output of kind None is not attached, so Restore and Release never reach
        // it.
        if (device_->Usable()) device_->Attach(this);
    }
    return IsOpen();
}

float WaveMixer::GainOf(int hundredthsDb) {
    // Volumes are hundredths of a decibel, hence 2000: -600 gives 10^-0.3, about 0.50, and 0 gives
    // 1.
    return static_cast<float>(std::pow(10.0, std::clamp(hundredthsDb, kMinVolume, kMaxVolume) / 2000.0));
}

bool WaveMixer::Describe(Sound& s, const TWaveData& wave) {
    if (wave.samples.empty() || wave.sampleRate <= 0 || (wave.channels != 1 && wave.channels != 2))
        return false;
    // alBufferData takes the byte count as an ALsizei, so a larger sound cannot be handed over.
    if (wave.samples.size() * sizeof(std::int16_t) >
        static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()))
        return false;
    s.format = wave.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    s.rate = wave.sampleRate;
    // Truncated to whole milliseconds: 22050 frames at 44100 Hz give 500 ms.
    s.length = std::chrono::milliseconds(wave.Frames() * 1000 / wave.sampleRate);
    return true;
}

bool WaveMixer::MakeLocked(Sound& s, const TWaveData* wave) const {
    // A sound kept as a file is read again; one kept in memory is at hand.
    std::optional<TWaveData> read;
    // Describe also refreshes format, rate and length from the file as read now; if it is gone or
    // unreadable the sound stays without a source.
    if (!wave && !s.file.empty()) {
        read = LoadWaveFile(s.file);
        if (!read || !Describe(s, *read)) return false;
        wave = &*read;
    }
    const std::vector<std::int16_t>& samples = wave ? wave->samples : s.samples;
    // Clears any earlier error so that the check below sees only this call's.
    alGetError();
    alGenBuffers(1, &s.buffer);
    if (alGetError() != AL_NO_ERROR) {
        s.buffer = 0;
        return false;
    }
    alBufferData(s.buffer, s.format, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), s.rate);
    alGenSources(1, &s.source);
    // OpenAL keeps the first error since the last alGetError, so a failed alBufferData also lands
    // here.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &s.source);
        alDeleteBuffers(1, &s.buffer);
        s.source = s.buffer = 0;
        return false;
    }
    // Table sounds are not placed in space: played as recorded, at the listener, unattenuated.
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s.source, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, 0.f);
    if (alIsExtensionPresent("AL_SOFT_source_spatialize"))
        alSourcei(s.source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    if (alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(s.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(s.buffer));
    alSourcef(s.source, AL_GAIN, GainFor(s));
    alSourcei(s.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    // The optional settings above may be refused without making the sound unusable; their errors
    // are discarded.
    alGetError();
    return true;
}

void WaveMixer::DropLocked(Sound& s) {
    if (s.source) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
    }
    if (s.buffer) alDeleteBuffers(1, &s.buffer);
    s.source = s.buffer = 0;
}

void WaveMixer::Restore() {
    for (Sound& s : sounds_) {
        if (!s.source) MakeLocked(s);
        // pending is cleared even when the remake failed, so that sound does not start later.
        if (s.pending && s.source) alSourcePlay(s.source);
        s.pending = false;
    }
}

void WaveMixer::Release() {
    for (Sound& s : sounds_) {
        DropLocked(s);
        s.pending = false;
    }
}

int WaveMixer::AddBuffer(const std::string& name, const TWaveData& wave) {
    Sound s;
    s.name = name;
    s.samples = wave.samples;
    return Add(std::move(s), wave);
}

int WaveMixer::AddFile(const std::string& name, const std::string& fileName) {
    const std::optional<TWaveData> wave = LoadWaveFile(fileName);
    if (!wave) return -1;
    Sound s;
    s.name = name;
    s.file = fileName;
    return Add(std::move(s), *wave);
}

int WaveMixer::Add(Sound s, const TWaveData& wave) {
    // Describe fills in s before the lock is taken; it touches no OpenAL state.
    if (!IsOpen() || !Describe(s, wave)) return -1;
    const auto guard = device_->Lock();
    // While the output is closed the sound waits for it, like every other.
    if (device_->OpenLocked() && !MakeLocked(s, &wave)) return -1;
    sounds_.push_back(std::move(s));
    return static_cast<int>(sounds_.size()) - 1;
}

int WaveMixer::Find(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].name == name) return static_cast<int>(i);
    return -1;
}

const WaveMixer::Sound* WaveMixer::At(int index) const {
    // Checking device_ here lets every caller of At use device_ afterwards.
    if (!device_ || index < 0 || index >= Count()) return nullptr;
    return &sounds_[static_cast<std::size_t>(index)];
}

void WaveMixer::SetVolume(int index, int hundredthsDb) {
    if (!At(index)) return;
    const auto guard = device_->Lock();
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    s.volume = std::clamp(hundredthsDb, kMinVolume, kMaxVolume);
    // A sound without a source gets its volume through GainFor when it is made.
    if (s.source) alSourcef(s.source, AL_GAIN, GainFor(s));
}

float WaveMixer::GainFor(const Sound& s) const {
    // Both volumes add before GainOf clamps the sum: -300 with a master of -300 gives -600, a gain
    // of about 0.50.
    return muted_ ? 0.f : GainOf(s.volume + master_);
}

void WaveMixer::ApplyGainsLocked() {
    for (const Sound& s : sounds_)
        if (s.source) alSourcef(s.source, AL_GAIN, GainFor(s));
}

void WaveMixer::SetMasterVolume(int hundredthsDb) {
    const int master = std::clamp(hundredthsDb, kMinVolume, kMaxVolume);
    // Before Open there is no lock to take; the setting is kept and reaches each source as it is
    // made.
    if (!device_) {
        master_ = master;
        return;
    }
    const auto guard = device_->Lock();
    master_ = master;
    ApplyGainsLocked();
}

void WaveMixer::SetMuted(bool muted) {
    if (!device_) {
        muted_ = muted;
        return;
    }
    const auto guard = device_->Lock();
    muted_ = muted;
    ApplyGainsLocked();
}

void WaveMixer::SetLoop(int index, bool loop) {
    if (!At(index)) return;
    const auto guard = device_->Lock();
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    s.loop = loop;
    device_->CatchUpLocked(); // the time so far passes under the old setting
    if (s.source) alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void WaveMixer::Play(int index) {
    if (!At(index)) return;
    const auto guard = device_->Lock();
    // A false result means the output is being opened, and Restore plays the sound.
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    // The output stays open as long as this sound lasts, or for good while it loops.
    if (!device_->SoundStartsLocked(s.loop ? std::chrono::hours(24) : s.length))
        s.pending = true;
    else if (s.source)
        alSourcePlay(s.source); // playing a playing source restarts it from its beginning
}

void WaveMixer::Stop(int index) {
    if (!At(index)) return;
    const auto guard = device_->Lock();
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    // Without this, a sound stopped while the output was closed would still start in Restore.
    s.pending = false;
    if (s.source) {
        alSourceStop(s.source);
        // Rewinding returns the source to its initial state at offset zero.
        alSourceRewind(s.source);
    }
}

int WaveMixer::Volume(int index) const {
    const Sound* s = At(index);
    return s ? s->volume : 0;
}

bool WaveMixer::Loop(int index) const {
    const Sound* s = At(index);
    if (!s) return false;
    const auto guard = device_->Lock();
    // Without a source the stored setting is what the source will get.
    if (!s->source) return s->loop;
    ALint looping = AL_FALSE;
    alGetSourcei(s->source, AL_LOOPING, &looping);
    return looping == AL_TRUE;
}

bool WaveMixer::Playing(int index) const {
    const Sound* s = At(index);
    if (!s) return false;
    const auto guard = device_->Lock();
    // A sound waiting for the output to open counts as playing: it is about to.
    if (!s->source) return s->pending;
    // On the silent output the time that passed is mixed first, so a sound that has ended reads as
    // stopped.
    device_->CatchUpLocked();
    ALint state = AL_INITIAL;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float WaveMixer::Gain(int index) const {
    const Sound* s = At(index);
    if (!s) return 0.f;
    const auto guard = device_->Lock();
    // The gain the source will be given once it is made.
    if (!s->source) return GainFor(*s);
    ALfloat gain = 0.f;
    alGetSourcef(s->source, AL_GAIN, &gain);
    return gain;
}

float WaveMixer::Offset(int index) const {
    const Sound* s = At(index);
    if (!s) return 0.f;
    const auto guard = device_->Lock();
    // A pending sound has not begun, so its offset is zero.
    if (!s->source) return 0.f;
    device_->CatchUpLocked();
    ALfloat seconds = 0.f;
    alGetSourcef(s->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

} // namespace zjh
