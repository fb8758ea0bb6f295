/*
 * Checks where TZjhWave takes its volumes and its sound switch from. The installation's Global.ini
 * in the config folder overrides the built-in values, and the user's settings file overrides both.
 * The fixture writes a tone for each sound, clears the user file and gives Global.ini a GameVolume
 * of -500, so the installation's value can be told apart from the built-in one. The second test
 * checks that switching sound off is stored and read by the next TZjhWave.
 */
#include "platform/audio/WaveFixture.h"
#include "table/TZjhCommon.h"
#include "table/TZjhWave.h"
#include "util/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// The sounds, the installation's Global.ini and this user's [Sound] section.
class SoundSettingsTest : public ::testing::Test {
protected:
    SoundSettingsTest() {
        for (const auto& sound : TZjhWave::kSounds)
            EXPECT_TRUE(test::WriteSine(sounds.filePath(QString::fromLatin1(sound.file)).toStdString(), 0.5));
        QFile::remove(UserSettingsFile());
        Write(config.filePath("Global.ini"), "[Sound]\nGameVolume=-500\n");
    }
    ~SoundSettingsTest() override { QFile::remove(UserSettingsFile()); }
    // Creates the parent folders first, since the user settings file's folder may not exist yet;
    // an ASSERT failure here returns only from this helper.
    static void Write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QString Folder() const { return sounds.path() + "/"; }

    QTemporaryDir sounds, config;
    TZjhCommon common{config.path().toStdString(), ""};
};

TEST_F(SoundSettingsTest, TheUsersChoicesWinOverTheInstallationsAndVolumesStayInRange) {
    {
        const TZjhWave wave(common, Folder());
        EXPECT_EQ(wave.GameMixer().Volume(0), -500) << "the installation's default";
        EXPECT_EQ(wave.BackMixer().Volume(0), TZjhWave::kBackVolume) << "the built-in value";
    }
    // The user's values override the installation's -500 and are clamped: -20000 becomes -10000
    // and 300 becomes 0.
    Write(UserSettingsFile(), "[Sound]\nBackVolume=-20000\nGameVolume=300\n");
    const TZjhWave wave(common, Folder());
    EXPECT_EQ(wave.BackMixer().Volume(0), -10000);
    EXPECT_EQ(wave.GameMixer().Volume(0), 0);
}

TEST_F(SoundSettingsTest, SoundSwitchedOffStaysOffInTheNextRun) {
    {
        TZjhWave wave(common, Folder());
        EXPECT_TRUE(wave.SoundOn());
        wave.SetSoundOn(false);
        // With sound off, a play request leaves the sound stopped.
        wave.PlayChips();
        EXPECT_FALSE(wave.GameMixer().Playing(wave.GameMixer().Find("ChipWave")));
    }
    TZjhWave next(common, Folder());
    EXPECT_FALSE(next.SoundOn());
    next.PlayKai();
    EXPECT_FALSE(next.GameMixer().Playing(next.GameMixer().Find("Kai")));
    // Switching back on takes effect on the very next play.
    next.SetSoundOn(true);
    next.PlayKai();
    EXPECT_TRUE(next.GameMixer().Playing(next.GameMixer().Find("Kai")));
    EXPECT_FALSE(QFile::exists(config.filePath("client.ini"))) << "nothing goes into the installation";
}

} // namespace
} // namespace zjh
