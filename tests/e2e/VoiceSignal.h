#pragma once
// A speech-like test signal for the voice engine, and how closely a decoded stream follows it:
// voiced sound on a gliding pitch with a few formant-like harmonics, in syllables of about 200 ms.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <vector>

namespace zjh::test {

inline std::vector<std::int16_t> SpeechLikeSignal(double seconds, int rate = 48000) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * rate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        phase += 2 * std::numbers::pi * pitch / rate;
        double v = 0;
        for (int h = 1; h <= 12; ++h) {
            // Harmonics near 700 Hz and 1200 Hz stand out, as in an open vowel.
            const double f = h * pitch;
            const double weight = 1.0 / h + 0.8 * std::exp(-std::pow((f - 700) / 200, 2)) +
                                  0.5 * std::exp(-std::pow((f - 1200) / 250, 2));
            v += weight * std::sin(h * phase);
        }
        // Syllables: the loudness rises and falls five times a second, never quite to nothing.
        const double envelope = 0.25 + 0.75 * std::pow(std::sin(std::numbers::pi * 2.5 * t), 2);
        out[i] = static_cast<std::int16_t>(std::lround(3000 * envelope * v));
    }
    return out;
}

inline bool WriteWav(const std::string& file, const std::vector<std::int16_t>& samples, int rate = 48000) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto written = sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return written == static_cast<sf_count_t>(samples.size());
}

// The highest normalised correlation of `y` with `x` delayed by 0 to maxLag samples.
inline double BestCorrelation(const std::vector<double>& x, const std::vector<double>& y, std::size_t maxLag,
                              std::size_t* lagFound = nullptr) {
    double best = -1;
    for (std::size_t lag = 0; lag <= maxLag && lag < y.size(); ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i + lag < y.size() && i < x.size(); ++i) {
            xy += x[i] * y[i + lag];
            xx += x[i] * x[i];
            yy += y[i + lag] * y[i + lag];
        }
        const double r = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (r > best) {
            best = r;
            if (lagFound) *lagFound = lag;
        }
    }
    return best;
}

} // namespace zjh::test
