#include "platform/audio/WaveData.h"

#include <sndfile.h>

#include <memory>

namespace zjh {

std::optional<TWaveData> LoadWaveFile(const std::string& fileName) {
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(fileName.c_str(), SFM_READ, &info),
                                                           &sf_close);
    if (!file) return std::nullopt;
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames > kMaxWaveFrames)
        return std::nullopt;
    // Floating-point files hold samples of -1 to 1: scale them to the 16-bit range as they are read.
    sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    TWaveData wave;
    wave.channels = info.channels;
    wave.sampleRate = info.samplerate;
    wave.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // A file may end before the frames its header promised: keep what was read.
    const sf_count_t read = sf_readf_short(file.get(), wave.samples.data(), info.frames);
    if (read <= 0) return std::nullopt;
    wave.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    return wave;
}

} // namespace zjh
