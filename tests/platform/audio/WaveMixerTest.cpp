/*
 * Tests WAV decoding and WaveMixer playback, using tones and sample lists that the fixture writes
 * into a temporary directory per test. Decoding must turn PCM and float files into 16-bit samples,
 * refuse files that hold no usable sound and keep what a cut-off file still holds. Mixer tests
 * cover conversion from hundredths of a decibel to gain, per-sound volume and loop, master volume
 * and mute, and play, stop and end timing against real sleeps longer than each tone. The
 * WaveDevice output is shared, and its idle-close delay is a static setting that one test shortens
 * and then restores.
 */
#include "platform/audio/WaveMixer.h"
#include "platform/audio/WaveData.h"
#include "platform/audio/WaveFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zjh {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh QTemporaryDir, so files written by one test never reach another and are
// deleted with the fixture.
class WaveMixerTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(WaveMixerTest, DecodesWaveFiles) {
    ASSERT_TRUE(test::WriteWave(Path("mono.wav"), {0, 100, -100, 32767}, 1, 22050));
    const auto mono = LoadWaveFile(Path("mono.wav"));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->samples, (std::vector<std::int16_t>{0, 100, -100, 32767}));
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 22050);

    ASSERT_TRUE(test::WriteFloatWave(Path("float.wav"), {0.f, 0.5f, -1.f}, 1, 22050));
    const auto floats = LoadWaveFile(Path("float.wav"));
    ASSERT_TRUE(floats);
    ASSERT_EQ(floats->samples.size(), 3u);
    // Float 0.5 must come out near 0.5 × 32768 = 16384, and -1.0 near full negative scale, rather
    // than being truncated to integers 0 and -1.
    EXPECT_NEAR(floats->samples[1], 16384, 2) << "float samples are scaled, not cut to 0";
    EXPECT_LE(floats->samples[2], -32000);

    ASSERT_TRUE(test::WriteWave(Path("stereo.wav"), {1, 2, 3, 4}, 2, 44100));
    const auto stereo = LoadWaveFile(Path("stereo.wav"));
    ASSERT_TRUE(stereo);
    // Four interleaved samples on two channels make 4 / 2 = 2 frames.
    EXPECT_EQ(stereo->Frames(), 2);
    EXPECT_EQ(stereo->channels, 2);
}

TEST_F(WaveMixerTest, RefusesWhatIsNoSound) {
    EXPECT_FALSE(LoadWaveFile(Path("missing.wav")));
    std::ofstream(Path("text.wav")) << "not a sound at all";
    EXPECT_FALSE(LoadWaveFile(Path("text.wav")));
    ASSERT_TRUE(test::WriteWave(Path("empty.wav"), {}, 1, 22050));
    EXPECT_FALSE(LoadWaveFile(Path("empty.wav")));
    // Sixty valid zero samples on six channels are still refused, so the refusal here rests on the
    // channel count, not the data.
    ASSERT_TRUE(test::WriteWave(Path("six.wav"), std::vector<std::int16_t>(60), 6, 22050));
    EXPECT_FALSE(LoadWaveFile(Path("six.wav")));
    // A header that promises more than the file holds keeps what is there.
    ASSERT_TRUE(test::WriteWave(Path("cut.wav"), std::vector<std::int16_t>(1000, 7), 1, 22050));
    std::string bytes;
    {
        std::ifstream in(Path("cut.wav"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(Path("cut.wav"), std::ios::binary | std::ios::trunc)
        << bytes.substr(0, bytes.size() - 1000);
    const auto cut = LoadWaveFile(Path("cut.wav"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->samples.size(), 500u);
}

// The expected values match 10^(v / 2000) for v in hundredths of a decibel: -2000 gives 0.1 and
// -10 gives about 0.98855, with v clamped to the range -10000 to 0.
TEST(WaveMixer, GainFromHundredthsOfADecibel) {
    EXPECT_FLOAT_EQ(WaveMixer::GainOf(0), 1.f);
    EXPECT_FLOAT_EQ(WaveMixer::GainOf(-2000), 0.1f);
    EXPECT_NEAR(WaveMixer::GainOf(-10), 0.988553f, 1e-6);
    EXPECT_NEAR(WaveMixer::GainOf(-1300), 0.223872f, 1e-6);
    EXPECT_FLOAT_EQ(WaveMixer::GainOf(-10000), 1e-5f);
    EXPECT_FLOAT_EQ(WaveMixer::GainOf(-20000), 1e-5f); // clamped
    EXPECT_FLOAT_EQ(WaveMixer::GainOf(500), 1.f);      // clamped
}

TEST_F(WaveMixerTest, NamedBuffersWithVolumeAndLoop) {
    WaveMixer mixer;
    ASSERT_TRUE(mixer.Open());
    ASSERT_TRUE(test::WriteSine(Path("a.wav"), 0.5));
    const auto wave = LoadWaveFile(Path("a.wav"));
    ASSERT_TRUE(wave);
    EXPECT_EQ(mixer.AddBuffer("Card", *wave), 0);
    EXPECT_EQ(mixer.AddBuffer("Gen", *wave), 1);
    EXPECT_EQ(mixer.Find("Gen"), 1);
    // Name lookup is case-sensitive, and a miss returns -1.
    EXPECT_EQ(mixer.Find("gen"), -1);
    EXPECT_EQ(mixer.Find("Nothing"), -1);

    mixer.SetVolume(1, -1300);
    EXPECT_EQ(mixer.Volume(1), -1300);
    EXPECT_NEAR(mixer.Gain(1), 0.223872f, 1e-5);
    EXPECT_NEAR(mixer.Gain(0), 1.f, 1e-6);
    mixer.SetLoop(1, true);
    EXPECT_TRUE(mixer.Loop(1));
    EXPECT_FALSE(mixer.Loop(0));

    // Indexes that are no sound do nothing.
    mixer.Play(-1);
    // With two buffers, index 2 is already out of range, just like -1.
    mixer.Play(2);
    mixer.SetVolume(7, 0);
    EXPECT_FALSE(mixer.Playing(7));
}

TEST_F(WaveMixerTest, MasterVolumeAndMuteActOnEverySoundAlsoWhilePlaying) {
    WaveMixer mixer;
    ASSERT_TRUE(mixer.Open());
    ASSERT_TRUE(test::WriteSine(Path("a.wav"), 0.5));
    const auto wave = LoadWaveFile(Path("a.wav"));
    ASSERT_TRUE(wave);
    const int loud = mixer.AddBuffer("Loud", *wave);
    const int soft = mixer.AddBuffer("Soft", *wave);
    mixer.SetVolume(soft, -1300);
    mixer.SetLoop(loud, true);
    mixer.Play(loud);

    mixer.SetMasterVolume(-700);
    EXPECT_EQ(mixer.MasterVolume(), -700);
    EXPECT_EQ(mixer.Volume(soft), -1300) << "a sound keeps its own volume";
    EXPECT_NEAR(mixer.Gain(loud), WaveMixer::GainOf(-700), 1e-6) << "also while it plays";
    // The master and the sound's own volume add: -1300 + -700 = -2000, a gain of 0.1.
    EXPECT_NEAR(mixer.Gain(soft), WaveMixer::GainOf(-2000), 1e-6);
    // A buffer added after the master volume was set starts at that master gain.
    EXPECT_NEAR(mixer.Gain(mixer.AddBuffer("Late", *wave)), WaveMixer::GainOf(-700), 1e-6)
        << "a sound added later plays at the master volume too";

    mixer.SetMuted(true);
    EXPECT_EQ(mixer.Gain(loud), 0.f);
    EXPECT_TRUE(mixer.Playing(loud)) << "muting silences, it does not stop";
    mixer.SetVolume(soft, 0);
    // Mute forces gain 0 whatever volume is set; after unmuting, soft has its own 0 plus master
    // -700.
    EXPECT_EQ(mixer.Gain(soft), 0.f) << "a volume set while muted stays silent";
    mixer.SetMuted(false);
    EXPECT_NEAR(mixer.Gain(soft), WaveMixer::GainOf(-700), 1e-6);

    mixer.SetMasterVolume(-30000);
    // -30000 is clamped up to kMinVolume and 900 is clamped down to 0, so loud's gain returns to
    // 1.
    EXPECT_EQ(mixer.MasterVolume(), WaveMixer::kMinVolume);
    mixer.SetMasterVolume(900);
    EXPECT_EQ(mixer.MasterVolume(), 0);
    EXPECT_NEAR(mixer.Gain(loud), 1.f, 1e-6);
    mixer.Stop(loud);
}

TEST_F(WaveMixerTest, PlayRestartsStopRewindsAndSoundsEnd) {
    WaveMixer mixer;
    ASSERT_TRUE(mixer.Open());
    ASSERT_TRUE(test::WriteSine(Path("a.wav"), 0.4));
    const int a = mixer.AddBuffer("A", *LoadWaveFile(Path("a.wav")));
    ASSERT_EQ(a, 0);
    mixer.Play(a);
    EXPECT_TRUE(mixer.Playing(a));
    // After 150 ms of play the offset must exceed 0.05, which leaves a margin for the output to
    // start.
    std::this_thread::sleep_for(150ms);
    const float before = mixer.Offset(a);
    EXPECT_GT(before, 0.05f);
    mixer.Play(a); // restarts from the beginning
    EXPECT_TRUE(mixer.Playing(a));
    EXPECT_LT(mixer.Offset(a), before);
    mixer.Stop(a);
    EXPECT_FALSE(mixer.Playing(a));
    EXPECT_EQ(mixer.Offset(a), 0.f);
    mixer.Play(a);
    // 700 ms is well past the 0.4 s tone, so a sound without loop must have ended.
    std::this_thread::sleep_for(700ms);
    EXPECT_FALSE(mixer.Playing(a)) << "a sound without the loop flag ends";
    mixer.SetLoop(a, true);
    mixer.Play(a);
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(mixer.Playing(a)) << "a looping sound goes on";
    mixer.Stop(a);
}

// Each mixer numbers and names its own sounds, so the same index 0 in two mixers refers to
// different sounds.
TEST_F(WaveMixerTest, TwoMixersShareOneOutput) {
    WaveMixer back, game;
    ASSERT_TRUE(back.Open());
    ASSERT_TRUE(game.Open());
    ASSERT_TRUE(test::WriteSine(Path("a.wav"), 0.2));
    const auto wave = LoadWaveFile(Path("a.wav"));
    EXPECT_EQ(back.AddBuffer("Back", *wave), 0);
    EXPECT_EQ(game.AddBuffer("Start", *wave), 0);
    EXPECT_EQ(back.Find("Start"), -1);
    game.Play(0);
    EXPECT_TRUE(game.Playing(0));
    EXPECT_FALSE(back.Playing(0));
}

// Shortens how long a quiet output stays open, for one test.
class ShortIdleClose {
public:
    // The delay is a static WaveDevice setting that outlives the test, so the old value is saved
    // here and restored by the destructor.
    explicit ShortIdleClose(std::chrono::milliseconds idle) : before_(WaveDevice::IdleClose()) {
        WaveDevice::SetIdleClose(idle);
    }
    ~ShortIdleClose() { WaveDevice::SetIdleClose(before_); }

private:
    std::chrono::milliseconds before_;
};

bool OutputOpen() {
    const auto device = WaveDevice::Acquire();
    const auto guard = device->Lock();
    // OpenLocked is called only while the guard from Lock is held.
    return device->OpenLocked();
}

// Waits up to two seconds for the output to reach `open`.
bool OutputBecomes(bool open) {
    for (int i = 0; i < 200 && OutputOpen() != open; ++i)
        std::this_thread::sleep_for(10ms);
    // The state is read once more after the loop, so the result reflects the last check and not
    // the loop counter.
    return OutputOpen() == open;
}

// After a quiet spell the output closes; the mixers keep their sounds, settings included, and the
// next sound opens it again and plays, on every mixer. A sound stopped before the output came back
// does not play.
TEST_F(WaveMixerTest, AQuietOutputClosesAndTheNextSoundOpensItAgain) {
    // With 100 ms idle, the 0.3 s tone played below ends and the output closes about 100 ms later.
    const ShortIdleClose idle(100ms);
    ASSERT_TRUE(test::WriteSine(Path("a.wav"), 0.3));
    const auto wave = LoadWaveFile(Path("a.wav"));
    WaveMixer back, game;
    ASSERT_TRUE(back.Open());
    ASSERT_TRUE(game.Open());
    const int a = game.AddBuffer("A", *wave);
    // AddFile continues the numbering started by AddBuffer, so B gets index 1.
    const int b = game.AddFile("B", Path("a.wav"));
    ASSERT_TRUE(test::WriteSine(Path("d.wav"), 0.3));
    const int d = game.AddFile("D", Path("d.wav"));
    ASSERT_EQ(d, 2);
    // A missing file returns -1 and uses no index, which is why C below still gets 3.
    EXPECT_EQ(game.AddFile("E", Path("missing.wav")), -1);
    // back numbers its sounds separately from game, starting at 0.
    ASSERT_EQ(back.AddBuffer("Back", *wave), 0);
    game.SetVolume(a, -1300);
    back.SetLoop(0, true);
    game.Play(a); // the quiet spell starts after this sound
    ASSERT_TRUE(OutputBecomes(false)) << "a quiet output closes";

    EXPECT_NEAR(game.Gain(a), 0.223872f, 1e-5);
    EXPECT_TRUE(back.Loop(0));
    EXPECT_FALSE(game.Playing(a));
    EXPECT_EQ(game.AddBuffer("C", *wave), 3) << "sounds are still taken while it is closed";
    // A sound kept as a file is read again when the output opens: gone by then, it stays silent.
    ASSERT_TRUE(std::filesystem::remove(Path("d.wav")));

    game.Play(a);
    game.Play(b);
    // b is stopped before the output reopens, so it must not start once the output comes back.
    game.Stop(b);
    // d's file was removed above, so nothing can be loaded and it stays silent.
    game.Play(d);
    back.Play(0);
    EXPECT_TRUE(game.Playing(a)) << "a sound waiting for the output counts as playing";
    ASSERT_TRUE(OutputBecomes(true));
    EXPECT_TRUE(game.Playing(a));
    EXPECT_FALSE(game.Playing(b));
    EXPECT_FALSE(game.Playing(d));
    EXPECT_TRUE(back.Playing(0));
    game.Play(b);
    EXPECT_TRUE(game.Playing(b)) << "read again from its file";
    EXPECT_NEAR(game.Gain(a), 0.223872f, 1e-5) << "the volume came back with the sound";
    std::this_thread::sleep_for(100ms);
    EXPECT_GT(game.Offset(a), 0.f);
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(game.Playing(a));
    // back's looping sound keeps the device busy after a ends, so the idle close never fires.
    EXPECT_TRUE(OutputOpen()) << "a looping sound keeps the output open";
    back.Stop(0);
}

// Without Open, AddBuffer refuses sounds with -1, and Play on any index leaves nothing playing.
TEST(WaveMixer, UnopenedMixerIsMute) {
    WaveMixer mixer;
    EXPECT_FALSE(mixer.IsOpen());
    TWaveData wave;
    wave.samples = {1, 2, 3};
    wave.sampleRate = 8000;
    EXPECT_EQ(mixer.AddBuffer("A", wave), -1);
    mixer.Play(0);
    EXPECT_FALSE(mixer.Playing(0));
}

} // namespace
} // namespace zjh
