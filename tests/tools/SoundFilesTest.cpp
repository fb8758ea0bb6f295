// The seventeen sounds of the table: each opens as a wave file, is neither silent nor clipped, and
// the background loop joins its end to its start without a jump.
#include "AppDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zjh {
namespace {

const char* const kSounds[] = {
    "back01.wav", "start.wav",   "Goodbye01.wav",   "men_Goodbye01.wav", "girl_Goodbye01.wav",
    "win.wav",    "smile01.wav", "girl_sigh01.wav", "timer_over.wav",    "card.wav",
    "bet.wav",    "look.wav",    "gen.wav",         "m_kai1.wav",        "m_kou1.wav",
    "lost.wav",   "turn.wav"};

struct Wave {
    SF_INFO info{};
    std::vector<short> samples;
};

bool ReadWave(const char* name, Wave& wave) {
    const QByteArray path = test::AppPath(QStringLiteral("zjh/res/") + name).toLocal8Bit();
    SNDFILE* file = sf_open(path.constData(), SFM_READ, &wave.info);
    if (!file) return false;
    wave.samples.resize(static_cast<std::size_t>(wave.info.frames * wave.info.channels));
    const sf_count_t read =
        sf_read_short(file, wave.samples.data(), static_cast<sf_count_t>(wave.samples.size()));
    sf_close(file);
    return read == static_cast<sf_count_t>(wave.samples.size());
}

TEST(SoundFiles, EveryWaveOpensAndIsNeitherSilentNorClipped) {
    for (const char* name : kSounds) {
        Wave wave;
        ASSERT_TRUE(ReadWave(name, wave)) << "cannot open zjh/res/" << name;
        EXPECT_EQ(wave.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV) << name;
        EXPECT_GE(wave.info.samplerate, 11025) << name;
        EXPECT_GT(wave.info.frames, wave.info.samplerate / 50) << name << " is too short";
        EXPECT_LT(wave.info.frames, wave.info.samplerate * 30) << name << " is too long";
        int peak = 0;
        double energy = 0;
        for (const short s : wave.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(energy / static_cast<double>(wave.samples.size()));
        EXPECT_GT(peak, 3000) << name << " is almost silent";
        EXPECT_LT(peak, 32000) << name << " reaches full scale";
        EXPECT_GT(rms, 200) << name << " is almost silent";
    }
}

// Playing the background in a loop, the step from the last sample to the first is no larger than
// the steps inside the file, so the join makes no click.
TEST(SoundFiles, BackgroundLoopsWithoutAJump) {
    Wave wave;
    ASSERT_TRUE(ReadWave("back01.wav", wave));
    ASSERT_EQ(wave.info.channels, 1);
    ASSERT_GT(wave.samples.size(), 1000U);
    int largestStep = 0;
    for (std::size_t i = 1; i < wave.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(wave.samples[i] - wave.samples[i - 1]));
    const int join = std::abs(wave.samples.front() - wave.samples.back());
    EXPECT_LE(join, largestStep);
    // And the join follows the waveform's slope: the wrap continues the last two samples' trend.
    const int slope = wave.samples.back() - wave.samples[wave.samples.size() - 2];
    const int predicted = wave.samples.back() + slope;
    EXPECT_LT(std::abs(predicted - wave.samples.front()), std::max(200, largestStep / 4));
}

} // namespace
} // namespace zjh
