// A machine without any audio output: OpenAL is left no driver at all, and the mixers must still
// start and behave, silently.
#include "platform/audio/WaveFixture.h"
#include "platform/audio/WaveMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace zjh {
namespace {

using namespace std::chrono_literals;

// A sine tone of `seconds`, written to a scratch file named `name` and read back.
std::optional<TWaveData> Tone(const char* name, double seconds) {
    const auto path = std::filesystem::temp_directory_path() / name;
    if (!test::WriteSine(path.string(), seconds)) return std::nullopt;
    auto tone = LoadWaveFile(path.string());
    std::filesystem::remove(path);
    return tone;
}

TEST(NoDevice, MixersFallBackToTheSilentOutput) {
    const auto tone = Tone("zjh-nodevice-tone.wav", 0.3);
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

// The silent output closes after a quiet spell too, and comes back silent for the next sound.
TEST(NoDevice, TheSilentOutputClosesWhenQuietAndComesBack) {
    const auto tone = Tone("zjh-nodevice-short.wav", 0.2);
    ASSERT_TRUE(tone);
    const auto before = WaveDevice::IdleClose();
    WaveDevice::SetIdleClose(50ms);
    WaveMixer mixer;
    ASSERT_TRUE(mixer.Open());
    const auto device = WaveDevice::Acquire();
    const auto open = [&] {
        const auto guard = device->Lock();
        return device->OpenLocked();
    };
    const int a = mixer.AddBuffer("A", *tone);
    mixer.Play(a);
    for (int i = 0; i < 200 && open(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(open());
    mixer.Play(a);
    for (int i = 0; i < 200 && !open(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(open());
    EXPECT_EQ(device->Output(), WaveDevice::Kind::Silent);
    EXPECT_TRUE(mixer.Playing(a));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(mixer.Playing(a)) << "it still runs in real time";
    WaveDevice::SetIdleClose(before);
}

// The silent output is mixed only when looked at, each time for all the time that passed: a sound
// started after a quiet spell starts from its beginning rather than mixed through the quiet, and a
// playing one has moved on as far as the clock has.
TEST(NoDevice, TheSilentOutputKeepsTimeWhenLookedAt) {
    const auto tone = Tone("zjh-nodevice-keeps.wav", 0.4);
    ASSERT_TRUE(tone);
    WaveMixer mixer;
    ASSERT_TRUE(mixer.Open());
    const int a = mixer.AddBuffer("A", *tone);
    mixer.Play(a);
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(mixer.Playing(a));
    std::this_thread::sleep_for(300ms); // quiet, the output still open
    mixer.Play(a);
    EXPECT_TRUE(mixer.Playing(a));
    EXPECT_LT(mixer.Offset(a), 0.05f) << "the quiet before a sound is not mixed into it";
    std::this_thread::sleep_for(200ms);
    const float offset = mixer.Offset(a);
    EXPECT_GT(offset, 0.15f);
    EXPECT_LT(offset, 0.4f);
    // A looping sound, looked at after longer than it lasts, is still playing and within its length.
    mixer.SetLoop(a, true);
    mixer.Play(a);
    std::this_thread::sleep_for(900ms);
    EXPECT_TRUE(mixer.Playing(a));
    EXPECT_LT(mixer.Offset(a), 0.4f);
    mixer.Stop(a);
}

} // namespace
} // namespace zjh

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
