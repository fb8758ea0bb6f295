// A machine without any audio output: OpenAL is left no driver at all, and the mixers must still
// start and behave, silently.
#include "platform/audio/WaveFixture.h"
#include "platform/audio/WaveMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zjh {
namespace {

using namespace std::chrono_literals;

TEST(NoDevice, MixersFallBackToTheSilentOutput) {
    const auto path = std::filesystem::temp_directory_path() / "zjh-nodevice-tone.wav";
    ASSERT_TRUE(test::WriteSine(path.string(), 0.3));
    const auto tone = LoadWaveFile(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(tone);

    WaveMixer mixer;
    ASSERT_TRUE(mixer.Open());
    EXPECT_EQ(WaveDevice::Acquire()->Output(), WaveDevice::Kind::Silent);
    const int a = mixer.AddBuffer("A", *tone);
    const int b = mixer.AddBuffer("B", *tone);
    ASSERT_EQ(a, 0);
    mixer.SetLoop(b, true);
    mixer.Play(a);
    mixer.Play(b);
    EXPECT_TRUE(mixer.Playing(a));
    std::this_thread::sleep_for(700ms);
    EXPECT_FALSE(mixer.Playing(a)) << "the silent output runs in real time, so sounds end";
    EXPECT_TRUE(mixer.Playing(b));
    mixer.Stop(b);
    EXPECT_FALSE(mixer.Playing(b));
}

} // namespace
} // namespace zjh

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
