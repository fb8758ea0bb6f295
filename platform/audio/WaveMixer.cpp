#include "platform/audio/WaveMixer.h"

#include <chrono>

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zjh {

WaveMixer::~WaveMixer() {
    for (const Sound& s : sounds_) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
        alDeleteBuffers(1, &s.buffer);
    }
}

bool WaveMixer::Open() {
    if (!device_) device_ = WaveDevice::Acquire();
    return IsOpen();
}

float WaveMixer::GainOf(int hundredthsDb) {
    return static_cast<float>(std::pow(10.0, std::clamp(hundredthsDb, kMinVolume, kMaxVolume) / 2000.0));
}

int WaveMixer::AddBuffer(const std::string& name, const TWaveData& wave) {
    if (!IsOpen() || wave.samples.empty() || wave.sampleRate <= 0 ||
        (wave.channels != 1 && wave.channels != 2))
        return -1;
    const auto bytes = wave.samples.size() * sizeof(std::int16_t);
    if (bytes > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) return -1;
    alGetError();
    Sound s;
    s.name = name;
    s.length = std::chrono::milliseconds(wave.Frames() * 1000 / wave.sampleRate);
    alGenBuffers(1, &s.buffer);
    if (alGetError() != AL_NO_ERROR) return -1;
    alBufferData(s.buffer, wave.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, wave.samples.data(),
                 static_cast<ALsizei>(bytes), wave.sampleRate);
    alGenSources(1, &s.source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &s.source);
        alDeleteBuffers(1, &s.buffer);
        return -1;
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
    alSourcef(s.source, AL_GAIN, GainOf(0));
    alSourcei(s.source, AL_LOOPING, AL_FALSE);
    alGetError();
    sounds_.push_back(std::move(s));
    return static_cast<int>(sounds_.size()) - 1;
}

int WaveMixer::Find(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].name == name) return static_cast<int>(i);
    return -1;
}

const WaveMixer::Sound* WaveMixer::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &sounds_[static_cast<std::size_t>(index)];
}

void WaveMixer::SetVolume(int index, int hundredthsDb) {
    if (!At(index)) return;
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    s.volume = std::clamp(hundredthsDb, kMinVolume, kMaxVolume);
    alSourcef(s.source, AL_GAIN, GainOf(s.volume));
}

void WaveMixer::SetLoop(int index, bool loop) {
    if (!At(index)) return;
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    s.loop = loop;
    alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void WaveMixer::Play(int index) {
    const Sound* s = At(index);
    if (!s) return;
    // The output mixes only while something may sound: as long as this sound lasts, or for good
    // while it loops.
    if (device_) device_->KeepMixing(s->loop ? std::chrono::hours(24) : s->length);
    // Playing a playing source restarts it from its beginning.
    alSourcePlay(s->source);
}

void WaveMixer::Stop(int index) {
    if (const Sound* s = At(index)) {
        alSourceStop(s->source);
        alSourceRewind(s->source);
    }
}

int WaveMixer::Volume(int index) const {
    const Sound* s = At(index);
    return s ? s->volume : 0;
}

bool WaveMixer::Loop(int index) const {
    const Sound* s = At(index);
    if (!s) return false;
    ALint looping = AL_FALSE;
    alGetSourcei(s->source, AL_LOOPING, &looping);
    return looping == AL_TRUE;
}

bool WaveMixer::Playing(int index) const {
    const Sound* s = At(index);
    if (!s) return false;
    ALint state = AL_INITIAL;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float WaveMixer::Gain(int index) const {
    const Sound* s = At(index);
    if (!s) return 0.f;
    ALfloat gain = 0.f;
    alGetSourcef(s->source, AL_GAIN, &gain);
    return gain;
}

float WaveMixer::Offset(int index) const {
    const Sound* s = At(index);
    if (!s) return 0.f;
    ALfloat seconds = 0.f;
    alGetSourcef(s->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

} // namespace zjh
