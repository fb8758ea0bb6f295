/*
 * Tests the sound settings dialog against a TZjhWave that reads its sounds from one temporary
 * folder and its settings through a TZjhCommon on another. The tests cover the mapping between
 * slider positions and volumes, check that moving the slider or ticking the mute box changes the
 * mixers at once, and check that a second TZjhWave built afterwards reads the saved choices back.
 * The fixture writes a tone for each entry of TZjhWave::kSounds. It removes the user settings file
 * before and after each test, so one test's choices never reach the next.
 */
#include "table/SoundSettingsDialog.h"
#include "platform/audio/WaveFixture.h"
#include "table/TZjhCommon.h"
#include "table/TZjhWave.h"
#include "util/UserSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace zjh {
namespace {

class SoundSettingsDialogTest : public ::testing::Test {
protected:
    SoundSettingsDialogTest() {
        for (const auto& sound : TZjhWave::kSounds)
            EXPECT_TRUE(test::WriteSine(sounds.filePath(QString::fromLatin1(sound.file)).toStdString(), 0.3));
        QFile::remove(UserSettingsFile());
    }
    ~SoundSettingsDialogTest() override { QFile::remove(UserSettingsFile()); }
    // Each call builds a fresh TZjhWave that reads whatever settings are stored at that moment,
    // which is how the tests stand in for a restart.
    std::unique_ptr<TZjhWave> Start() { return std::make_unique<TZjhWave>(common, sounds.path() + "/"); }
    // On the box itself: the widget may be wider than the box and its text.
    static void ClickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // The gain of a named game sound, found by index through Find, so it reflects both the sound's
    // own volume and the master volume.
    static float GainOf(const TZjhWave& wave, const char* sound) {
        return wave.GameMixer().Gain(wave.GameMixer().Find(sound));
    }

    QTemporaryDir sounds, config;
    // Declared after sounds and config, so config already has its path when common is built from
    // it; all installation files therefore land in this temporary folder.
    TZjhCommon common{config.path().toStdString(), ""};
};

TEST(SoundSlider, FollowsTheEarFromSilenceToFullAndBack) {
    // Slider input outside 0..100 is clamped, and so are volumes outside -10000..0. The loop
    // checks that every position survives the round trip exactly and that volumes rise strictly,
    // so no two positions share a volume.
    EXPECT_EQ(SoundSettingsDialog::VolumeOfSlider(0), -10000) << "0 is silence";
    EXPECT_EQ(SoundSettingsDialog::VolumeOfSlider(100), 0);
    EXPECT_EQ(SoundSettingsDialog::VolumeOfSlider(50), -1204) << "half way is a quarter of the gain";
    EXPECT_EQ(SoundSettingsDialog::VolumeOfSlider(-5), -10000);
    EXPECT_EQ(SoundSettingsDialog::VolumeOfSlider(400), 0);
    EXPECT_EQ(SoundSettingsDialog::SliderOfVolume(-30000), 0);
    EXPECT_EQ(SoundSettingsDialog::SliderOfVolume(700), 100);
    for (int p = 0; p <= SoundSettingsDialog::kSliderMax; ++p) {
        EXPECT_EQ(SoundSettingsDialog::SliderOfVolume(SoundSettingsDialog::VolumeOfSlider(p)), p);
        if (p > 0) {
            EXPECT_LT(SoundSettingsDialog::VolumeOfSlider(p - 1), SoundSettingsDialog::VolumeOfSlider(p));
        }
    }
}

TEST_F(SoundSettingsDialogTest, ChoicesReachTheMixersAtOnceAndSurviveARestart) {
    auto wave = Start();
    // Taken before any choice is made, so the later gains can be compared as multiples of it.
    const float full = GainOf(*wave, "Gen");
    {
        SoundSettingsDialog dialog(*wave);
        dialog.show();
        EXPECT_EQ(dialog.VolumeSlider()->value(), 100) << "nothing chosen yet: full volume";
        EXPECT_FALSE(dialog.MuteBox()->isChecked());
        dialog.VolumeSlider()->setFocus();
        QTest::keyClick(dialog.VolumeSlider(), Qt::Key_PageDown); // 90
        QTest::keyClick(dialog.VolumeSlider(), Qt::Key_Left);     // 89
        // Derived from the same mapping rather than written as a number, so the test follows any
        // change to the curve.
        const int chosen = SoundSettingsDialog::VolumeOfSlider(89);
        EXPECT_EQ(wave->MasterVolume(), chosen);
        EXPECT_EQ(wave->BackMixer().MasterVolume(), chosen);
        // The game sound's gain is its full gain scaled by the master gain.
        EXPECT_NEAR(GainOf(*wave, "Gen"), full * WaveMixer::GainOf(chosen), 1e-4);

        // Started before muting so the mute is seen silencing a sound that is already playing.
        wave->PlayChips();
        ClickBox(dialog.MuteBox());
        EXPECT_TRUE(wave->GameMixer().Muted());
        EXPECT_EQ(GainOf(*wave, "ChipWave"), 0.f) << "a sound that is playing goes quiet";
        wave->PlayGen();
        EXPECT_FALSE(wave->GameMixer().Playing(wave->GameMixer().Find("Gen")));
    }
    // The dialog and the wave are gone here, so anything they save has been written before the
    // checks.
    wave.reset();
    EXPECT_FALSE(QFile::exists(config.filePath("client.ini"))) << "nothing goes into the installation";

    auto next = Start();
    EXPECT_EQ(next->MasterVolume(), SoundSettingsDialog::VolumeOfSlider(89));
    EXPECT_FALSE(next->SoundOn());
    EXPECT_TRUE(next->GameMixer().Muted()) << "muted from the start, not only at the next play";
    SoundSettingsDialog again(*next);
    again.show();
    EXPECT_EQ(again.VolumeSlider()->value(), 89);
    EXPECT_TRUE(again.MuteBox()->isChecked());
    // Unticking restores the gain at the saved slider volume, not at full volume.
    ClickBox(again.MuteBox());
    EXPECT_FALSE(next->GameMixer().Muted());
    EXPECT_NEAR(GainOf(*next, "Gen"), full * WaveMixer::GainOf(SoundSettingsDialog::VolumeOfSlider(89)),
                1e-4);
}

TEST_F(SoundSettingsDialogTest, ADamagedMasterVolumeFallsBackOrIsClamped) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"loud", 0}, {"-99999", -10000}, {"250", 0}, {"-2500", -2500}};
    for (const auto& c : cases) {
        // Each case overwrites the [Sound] section of the installation's file before a new wave
        // reads it.
        UserSettings(config.filePath("Global.ini")).Write("Sound", {{"MasterVolume", c.value}});
        EXPECT_EQ(Start()->MasterVolume(), c.expected) << c.value;
    }
}

} // namespace
} // namespace zjh
