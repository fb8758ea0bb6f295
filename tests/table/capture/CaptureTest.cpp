// The sounds really reach the output: OpenAL's wave driver writes everything it mixes into a file,
// and the file is checked for each sound at its volume.
#include "platform/audio/WaveFixture.h"
#include "table/TZjhCommon.h"
#include "table/TZjhWave.h"

#include <QString>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zjh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Set by main: where the wave driver writes.
fs::path gOutput;

// The peak of each stretch of sound, stretches being separated by at least 50 ms of silence.
std::vector<float> BurstPeaks(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    const long gap = info.samplerate / 20;
    std::vector<float> peaks;
    long quiet = gap;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(info.channels)) {
        const float v = std::abs(samples[i]);
        if (v > 0.01f) {
            if (quiet >= gap) peaks.push_back(0);
            peaks.back() = std::max(peaks.back(), v);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return peaks;
}

TEST(WaveCapture, PlayedSoundsAreInTheOutputAtTheirVolume) {
    const fs::path dir = gOutput.parent_path();
    for (const auto& sound : TZjhWave::kSounds)
        ASSERT_TRUE(test::WriteSine((dir / sound.file).string(), 0.5));
    {
        TZjhCommon common("", "");
        TZjhWave wave(common, QString::fromStdString(dir.string() + "/"));
        ASSERT_TRUE(wave.Silent().isEmpty());
        // A reference at full volume through a mixer of its own, then the chip sound, then the
        // reference at the background volume.
        WaveMixer reference;
        ASSERT_TRUE(reference.Open());
        const auto tone = LoadWaveFile((dir / "bet.wav").string());
        ASSERT_TRUE(tone);
        const int ref = reference.AddBuffer("Ref", *tone);
        ASSERT_EQ(ref, 0);

        reference.Play(ref);
        std::this_thread::sleep_for(400ms);
        reference.Stop(ref);
        std::this_thread::sleep_for(250ms);
        wave.PlayChips();
        std::this_thread::sleep_for(400ms);
        wave.PlayChips(false);
        std::this_thread::sleep_for(250ms);
        reference.SetVolume(ref, TZjhWave::kBackVolume);
        reference.Play(ref);
        std::this_thread::sleep_for(400ms);
        reference.Stop(ref);
        std::this_thread::sleep_for(250ms);
    } // the output closes with its last mixer, finishing the file

    const auto peaks = BurstPeaks(gOutput);
    ASSERT_EQ(peaks.size(), 3u);
    ASSERT_GT(peaks[0], 0.1f) << "the reference tone is in the file";
    EXPECT_NEAR(static_cast<double>(peaks[1]) / peaks[0], WaveMixer::GainOf(TZjhWave::kGameVolume), 0.004);
    EXPECT_NEAR(static_cast<double>(peaks[2]) / peaks[0], WaveMixer::GainOf(TZjhWave::kBackVolume), 0.004);
}

} // namespace
} // namespace zjh

int main(int argc, char** argv) {
    // Each run writes into a folder of its own, which it removes at the end.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("zjh-capture-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    zjh::gOutput = dir / "out.wav";
    std::ofstream(dir / "alsoft.conf") << "[wave]\nfile=" << zjh::gOutput.string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!getenv("ZJH_KEEP_CAPTURE")) std::filesystem::remove_all(dir);
    return result;
}
