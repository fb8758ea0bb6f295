#pragma once
// Small sound files for tests: a sine tone as 16-bit PCM WAV, written byte by byte.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace zjh::test {

inline void PutLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// `frames` frames of a sine of `hz` at `amplitude` (of 32767), the same on every channel.
inline std::vector<std::int16_t> Sine(int frames, int channels, int rate, double amplitude, double hz) {
    std::vector<std::int16_t> samples;
    for (int f = 0; f < frames; ++f) {
        const auto v = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * f / rate)));
        for (int c = 0; c < channels; ++c)
            samples.push_back(v);
    }
    return samples;
}

// A WAV file of `format` (1 PCM, 3 IEEE float) whose sample bytes are already in `data`.
inline bool WriteWaveBytes(const std::string& path, int format, int bits, int channels, int rate,
                           const std::string& data) {
    std::string out = "RIFF";
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto frameBytes = static_cast<std::uint32_t>(channels * bits / 8);
    PutLe(out, 36 + size, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, static_cast<std::uint32_t>(format), 2);
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(rate), 4);
    PutLe(out, static_cast<std::uint32_t>(rate) * frameBytes, 4);
    PutLe(out, frameBytes, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    PutLe(out, size, 4);
    out += data;
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

inline bool WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                      int rate) {
    std::string data;
    for (const std::int16_t s : samples)
        PutLe(data, static_cast<std::uint16_t>(s), 2);
    return WriteWaveBytes(path, 1, 16, channels, rate, data);
}

// The same as 32-bit IEEE floats, the format some sound editors save.
inline bool WriteFloatWave(const std::string& path, const std::vector<float>& samples, int channels,
                           int rate) {
    std::string data;
    for (const float s : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &s, 4);
        PutLe(data, bits, 4);
    }
    return WriteWaveBytes(path, 3, 32, channels, rate, data);
}

inline bool WriteSine(const std::string& path, double seconds, double amplitude = 16000, double hz = 440,
                      int rate = 44100, int channels = 1) {
    const int frames = static_cast<int>(seconds * rate);
    return WriteWave(path, Sine(frames, channels, rate, amplitude, hz), channels, rate);
}

} // namespace zjh::test
