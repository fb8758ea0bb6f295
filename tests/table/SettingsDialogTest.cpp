/*
 * Tests the settings dialog against a live TZjhWave, built on sine files written for every sound
 * in TZjhWave::kSounds. It checks the slider's mapping to master volume in hundredths of a
 * decibel, from -10000 to 0. It also checks that slider and mute changes reach the mixers at once,
 * and that sound and table options are saved to the user settings file and read back by a new
 * TZjhWave or TableOptions. The fixture removes the user settings file before and after each test,
 * so no choice carries over between tests.
 */
#include "table/SettingsDialog.h"
#include "platform/audio/WaveFixture.h"
#include "table/TZjhCommon.h"
#include "table/TZjhWave.h"
#include "table/TableOptions.h"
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

class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest() {
        for (const auto& sound : TZjhWave::kSounds)
            EXPECT_TRUE(test::WriteSine(sounds.filePath(QString::fromLatin1(sound.file)).toStdString(), 0.3));
        // Clears choices left by an earlier run, so each test starts at the defaults.
        QFile::remove(UserSettingsFile());
    }
    ~SettingsDialogTest() override { QFile::remove(UserSettingsFile()); }
    std::unique_ptr<TZjhWave> Start() { return std::make_unique<TZjhWave>(common, sounds.path() + "/"); }
    QString Defaults() const { return config.filePath("Global.ini"); }
    // On the box itself: the widget may be wider than the box and its text.
    static void ClickBox(QCheckBox* box) {
        // 6 px from the left edge, halfway down.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    static float GainOf(const TZjhWave& wave, const char* sound) {
        return wave.GameMixer().Gain(wave.GameMixer().Find(sound));
    }

    QTemporaryDir sounds, config;
    // The TZjhCommon gets the config folder, whose Global.ini is Defaults().
    TZjhCommon common{config.path().toStdString(), ""};
};

TEST(SoundSlider, FollowsTheEarFromSilenceToFullAndBack) {
    EXPECT_EQ(SettingsDialog::VolumeOfSlider(0), -10000) << "0 is silence";
    EXPECT_EQ(SettingsDialog::VolumeOfSlider(100), 0);
    // At 50 of 100 the gain is 0.25, and 20 x log10(0.25) is -12.04 dB, written as -1204.
    EXPECT_EQ(SettingsDialog::VolumeOfSlider(50), -1204) << "half way is a quarter of the gain";
    // Positions below 0 or above 100 are clamped.
    EXPECT_EQ(SettingsDialog::VolumeOfSlider(-5), -10000);
    EXPECT_EQ(SettingsDialog::VolumeOfSlider(400), 0);
    EXPECT_EQ(SettingsDialog::SliderOfVolume(-30000), 0);
    EXPECT_EQ(SettingsDialog::SliderOfVolume(700), 100);
    // Every slider position must survive a round trip, and the volume must rise strictly with the
    // position.
    for (int p = 0; p <= SettingsDialog::kSliderMax; ++p) {
        EXPECT_EQ(SettingsDialog::SliderOfVolume(SettingsDialog::VolumeOfSlider(p)), p);
        if (p > 0) {
            EXPECT_LT(SettingsDialog::VolumeOfSlider(p - 1), SettingsDialog::VolumeOfSlider(p));
        }
    }
}

TEST_F(SettingsDialogTest, SoundChoicesReachTheMixersAtOnceAndSurviveARestart) {
    auto wave = Start();
    const float full = GainOf(*wave, "Gen");
    {
        TableOptions options(Defaults());
        SettingsDialog dialog(*wave, options);
        dialog.show();
        EXPECT_EQ(dialog.VolumeSlider()->value(), 100) << "nothing chosen yet: full volume";
        EXPECT_FALSE(dialog.MuteBox()->isChecked());
        dialog.VolumeSlider()->setFocus();
        QTest::keyClick(dialog.VolumeSlider(), Qt::Key_PageDown); // 90
        QTest::keyClick(dialog.VolumeSlider(), Qt::Key_Left);     // 89
        const int chosen = SettingsDialog::VolumeOfSlider(89);
        EXPECT_EQ(wave->MasterVolume(), chosen);
        EXPECT_EQ(wave->BackMixer().MasterVolume(), chosen);
        // A sound's gain is its full gain times the master gain of the chosen volume.
        EXPECT_NEAR(GainOf(*wave, "Gen"), full * WaveMixer::GainOf(chosen), 1e-4);

        wave->PlayChips();
        ClickBox(dialog.MuteBox());
        EXPECT_TRUE(wave->GameMixer().Muted());
        EXPECT_EQ(GainOf(*wave, "ChipWave"), 0.f) << "a sound that is playing goes quiet";
        wave->PlayGen();
        // A sound started while muted does not play at all.
        EXPECT_FALSE(wave->GameMixer().Playing(wave->GameMixer().Find("Gen")));
    }
    wave.reset();
    // The choices go to the user settings file, not into the config folder.
    EXPECT_FALSE(QFile::exists(config.filePath("client.ini"))) << "nothing goes into the installation";

    auto next = Start();
    EXPECT_EQ(next->MasterVolume(), SettingsDialog::VolumeOfSlider(89));
    EXPECT_FALSE(next->SoundOn());
    EXPECT_TRUE(next->GameMixer().Muted()) << "muted from the start, not only at the next play";
    TableOptions options(Defaults());
    SettingsDialog again(*next, options);
    again.show();
    EXPECT_EQ(again.VolumeSlider()->value(), 89);
    EXPECT_TRUE(again.MuteBox()->isChecked());
    ClickBox(again.MuteBox());
    EXPECT_FALSE(next->GameMixer().Muted());
    EXPECT_NEAR(GainOf(*next, "Gen"), full * WaveMixer::GainOf(SettingsDialog::VolumeOfSlider(89)), 1e-4);
}

TEST_F(SettingsDialogTest, ADamagedMasterVolumeFallsBackOrIsClamped) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"loud", 0}, {"-99999", -10000}, {"250", 0}, {"-2500", -2500}};
    for (const auto& c : cases) {
        UserSettings(Defaults()).Write("Sound", {{"MasterVolume", c.value}});
        EXPECT_EQ(Start()->MasterVolume(), c.expected) << c.value;
    }
}

TEST_F(SettingsDialogTest, TableOptionsAreKeptAndOnlyTheirOwnSectionIsWritten) {
    auto wave = Start();
    {
        TableOptions options(Defaults());
        EXPECT_TRUE(options.RoundLog()) << "on unless the player turns it off";
        EXPECT_TRUE(options.TurnAlert());
        SettingsDialog dialog(*wave, options);
        dialog.show();
        ClickBox(dialog.RoundLogBox());
        EXPECT_FALSE(options.RoundLog()) << "at once";
        ClickBox(dialog.TurnAlertBox());
        EXPECT_FALSE(options.TurnAlert());
        ClickBox(dialog.MuteBox());
    }
    const TableOptions next(Defaults());
    EXPECT_FALSE(next.RoundLog());
    EXPECT_FALSE(next.TurnAlert());
    EXPECT_FALSE(Start()->SoundOn()) << "the table's section leaves the sound's alone";

    // Values are written raw, to check how TableOptions reads text other than 0 and 1.
    UserSettings(Defaults()).Write("Table", {{"RoundLog", "yes"}, {"TurnAlert", "0"}});
    const TableOptions odd(Defaults());
    EXPECT_TRUE(odd.RoundLog()) << "anything but 0 is on";
    EXPECT_FALSE(odd.TurnAlert());
}

} // namespace
} // namespace zjh
