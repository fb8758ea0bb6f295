/*
 * Tests how TZjhWave loads and plays the table's sounds, using a temporary folder holding a short
 * tone for each entry of kSounds and a TZjhCommon built on empty paths. The tests check which
 * mixer each sound lands in, with its volume, gain and loop flag. They check that each Play method
 * starts only its own sound and stops it when passed false, and that the sound switch in common
 * turns plays into stops. They also cover a play issued straight after construction, destruction
 * while sounds may still be loading, and missing, broken or absent sound files.
 */
#include "platform/audio/WaveFixture.h"
#include "table/TZjhCommon.h"
#include "table/TZjhWave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// A sound folder with every file of the table, each a short tone.
class WaveTest : public ::testing::Test {
protected:
    WaveTest() {
        for (const auto& sound : TZjhWave::kSounds)
            EXPECT_TRUE(test::WriteSine(Path(sound.file), 0.5));
    }
    std::string Path(const char* file) const { return dir.filePath(QString::fromLatin1(file)).toStdString(); }
    QString Folder() const { return dir.path() + "/"; }

    QTemporaryDir dir;
    TZjhCommon common{"", ""};
};

TEST_F(WaveTest, LoadsEverySoundIntoItsMixerWithItsVolumeAndLoop) {
    const TZjhWave wave(common, Folder());
    EXPECT_TRUE(wave.Silent().isEmpty());
    // One looping background sound and sixteen game sounds when every file loads.
    ASSERT_EQ(wave.BackMixer().Count(), 1);
    ASSERT_EQ(wave.GameMixer().Count(), 16);
    EXPECT_EQ(wave.BackMixer().Volume(0), -1300);
    EXPECT_TRUE(wave.BackMixer().Loop(0));
    EXPECT_NEAR(wave.BackMixer().Gain(0), 0.223872f, 1e-5);
    EXPECT_FALSE(wave.BackMixer().Playing(0)) << "the background music is never started";
    // These five game sounds share the volume -10 and the same expected gain, and none of them
    // loops.
    for (const char* name : {"Start", "Exit_Men", "Exit_Girl", "Lost", "Qi"}) {
        const int i = wave.GameMixer().Find(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(wave.GameMixer().Volume(i), -10);
        EXPECT_NEAR(wave.GameMixer().Gain(i), 0.988553f, 1e-5);
        EXPECT_FALSE(wave.GameMixer().Loop(i));
    }
}

TEST_F(WaveTest, EachEventPlaysItsOwnSound) {
    TZjhWave wave(common, Folder());
    // Each Play member is paired with the name its sound is registered under; PlayExit plays
    // Exit_Pub, not Exit_Men or Exit_Girl.
    const std::pair<void (TZjhWave::*)(bool), const char*> events[] = {
        {&TZjhWave::PlayStart, "Start"},
        {&TZjhWave::PlayExit, "Exit_Pub"},
        {&TZjhWave::PlayEndWin, "End_Win"},
        {&TZjhWave::PlayMiddleWin, "Middle_Win"},
        {&TZjhWave::PlayMiddleLost, "Middle_Lost"},
        {&TZjhWave::PlayTimerOver, "Timer_Over"},
        {&TZjhWave::PlayCard, "Card"},
        {&TZjhWave::PlayChips, "ChipWave"},
        {&TZjhWave::PlayLook, "Look"},
        {&TZjhWave::PlayGen, "Gen"},
        {&TZjhWave::PlayKai, "Kai"},
        {&TZjhWave::PlayQi, "Qi"},
        {&TZjhWave::PlayTurn, "Turn"},
    };
    const WaveMixer& mixer = wave.GameMixer();
    for (const auto& [play, name] : events) {
        (wave.*play)(true);
        // Every index is checked, so a play that started any other sound as well would fail here.
        for (int i = 0; i < mixer.Count(); ++i) {
            const bool self = i == mixer.Find(name);
            EXPECT_EQ(mixer.Playing(i), self) << name << " sound " << i;
        }
        (wave.*play)(false);
        EXPECT_FALSE(mixer.Playing(mixer.Find(name))) << name;
    }
}

TEST_F(WaveTest, SoundSwitchedOffStopsInsteadOfPlaying) {
    TZjhWave wave(common, Folder());
    const int chips = wave.GameMixer().Find("ChipWave");
    wave.PlayChips();
    ASSERT_TRUE(wave.GameMixer().Playing(chips));
    // The wave reads the switch from common on each play, so changing it directly takes effect
    // without telling the wave.
    common.SoundOn = false;
    wave.PlayChips();
    EXPECT_FALSE(wave.GameMixer().Playing(chips));
    wave.PlayGen();
    EXPECT_FALSE(wave.GameMixer().Playing(wave.GameMixer().Find("Gen")));
}

TEST_F(WaveTest, PlayRightAfterCreationWaitsForTheSoundInsteadOfDroppingIt) {
    TZjhWave wave(common, Folder());
    wave.PlayChips(); // the very first call, while the sounds may still be loading
    const WaveMixer& mixer = wave.GameMixer();
    EXPECT_TRUE(mixer.Playing(mixer.Find("ChipWave")));
}

TEST_F(WaveTest, DestroyedRightAfterCreationWhileStillLoading) {
    // Three instances are destroyed at once; a fourth must still load all sixteen sounds, so the
    // shared output survives.
    for (int i = 0; i < 3; ++i) {
        const TZjhWave gone(common, Folder());
    }
    const TZjhWave wave(common, Folder());
    EXPECT_EQ(wave.GameMixer().Count(), 16) << "the output is still there for the next player";
}

TEST_F(WaveTest, MissingOrBrokenFileLeavesOnlyThatSoundSilent) {
    // bet.wav is removed and gen.wav is reduced to a header without data. Silent reports them
    // under their sound names, ChipWave and Gen, and the game mixer holds the remaining fourteen.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("bet.wav"))));
    {
        QFile broken(QString::fromStdString(Path("gen.wav")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("RIFF but nothing else");
    }
    TZjhWave wave(common, Folder());
    EXPECT_EQ(wave.Silent(), (QStringList{"ChipWave", "Gen"}));
    EXPECT_EQ(wave.GameMixer().Count(), 14);
    wave.PlayChips();
    wave.PlayGen();
    for (int i = 0; i < wave.GameMixer().Count(); ++i)
        EXPECT_FALSE(wave.GameMixer().Playing(i));
    // The remaining sounds still play normally.
    wave.PlayKai();
    EXPECT_TRUE(wave.GameMixer().Playing(wave.GameMixer().Find("Kai")));
}

TEST_F(WaveTest, NoSoundFolderAtAllStillCreates) {
    // Every sound is reported silent and the mixer stays empty, yet a play request does nothing
    // instead of failing.
    TZjhWave wave(common, Folder() + "nowhere/");
    EXPECT_EQ(wave.Silent().size(), static_cast<qsizetype>(TZjhWave::kSounds.size()));
    wave.PlayStart();
    EXPECT_EQ(wave.GameMixer().Count(), 0);
}

} // namespace
} // namespace zjh
