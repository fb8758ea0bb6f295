/*
 * Reads the player's [Sound] choices at once. A loader thread then opens both mixers and adds
 * every kSounds entry, applying the mute, the master volume and each sound's own volume as it
 * goes. Every method that touches the mixers or silent_ first calls Loaded(), which joins that
 * thread once through the once_flag; the destructor does the same. SetSoundOn and SetMasterVolume
 * apply to both mixers and then save all four settings.
 */
#include "table/TZjhWave.h"

#include "table/TZjhCommon.h"
#include "util/Logging.h"
#include "util/TsFunction.h"
#include "util/UserSettings.h"

#include <QFile>

#include <algorithm>
#include <system_error>

namespace zjh {

namespace {

// A volume from a settings file, in hundredths of a decibel: from silence (-100 dB) to full.
int volumeSetting(const std::string& text, int fallback) {
    // Text that is not a number gives the fallback; numbers are clamped, so "-20000" gives -10000
    // and "500" gives 0.
    const auto v = TryStrToInt(text);
    return v ? std::clamp(*v, -10000, 0) : fallback;
}

QString defaultsFile(const TZjhCommon& common) {
    return QString::fromStdString(common.ConfigDir + "/Global.ini");
}

} // namespace

TZjhWave::TZjhWave(const TZjhCommon& common, const QString& soundDir) : common_(common) {
    // This must come before the thread starts, because Load reads soundOn_, masterVolume_ and the
    // two sound volumes.
    ReadSettings();
    try {
        // soundDir is captured by value, because the argument does not outlive the constructor. If
        // the thread cannot start, loader_ is never joinable, so Loaded() has nothing to join.
        loader_ = std::thread([this, soundDir] { Load(soundDir); });
    } catch (const std::system_error&) {
        // No thread to be had: load here instead.
        Load(soundDir);
    }
}

TZjhWave::~TZjhWave() {
    Loaded();
}

void TZjhWave::Loaded() const {
    std::call_once(loaded_, [this] {
        if (loader_.joinable()) loader_.join();
    });
}

void TZjhWave::ReadSettings() {
    const UserSettings settings(defaultsFile(common_));
    soundOn_ = settings.Read("Sound", "On", "1") != "0";
    masterVolume_ = volumeSetting(settings.Read("Sound", "MasterVolume", ""), 0);
    backVolume_ = volumeSetting(settings.Read("Sound", "BackVolume", ""), kBackVolume);
    gameVolume_ = volumeSetting(settings.Read("Sound", "GameVolume", ""), kGameVolume);
}

void TZjhWave::SetSoundOn(bool on) {
    Loaded();
    soundOn_ = on;
    backMixer_.SetMuted(!on);
    gameMixer_.SetMuted(!on);
    SaveSettings();
}

void TZjhWave::SetMasterVolume(int hundredthsDb) {
    Loaded();
    masterVolume_ = std::clamp(hundredthsDb, WaveMixer::kMinVolume, WaveMixer::kMaxVolume);
    backMixer_.SetMasterVolume(masterVolume_);
    gameMixer_.SetMasterVolume(masterVolume_);
    SaveSettings();
}

void TZjhWave::SaveSettings() const {
    UserSettings settings(defaultsFile(common_));
    if (!settings.Write("Sound", {{"On", soundOn_ ? "1" : "0"},
                                  {"MasterVolume", std::to_string(masterVolume_)},
                                  {"BackVolume", std::to_string(backVolume_)},
                                  {"GameVolume", std::to_string(gameVolume_)}}))
        qCWarning(LogTable) << "the sound settings could not be saved in" << UserSettingsFile();
}

void TZjhWave::Load(const QString& soundDir) {
    if (!backMixer_.Open() || !gameMixer_.Open())
        qCWarning(LogTable) << "no audio output: the table is silent";
    for (WaveMixer* mixer : {&backMixer_, &gameMixer_}) {
        mixer->SetMasterVolume(masterVolume_);
        mixer->SetMuted(!soundOn_);
    }
    for (const Sound& sound : kSounds)
        Add(sound, soundDir);
}

QString TZjhWave::DefaultSoundDir() {
    return TsFunction::AppPath() + QStringLiteral("zjh/res/");
}

void TZjhWave::Add(const Sound& sound, const QString& soundDir) {
    WaveMixer& mixer = sound.back ? backMixer_ : gameMixer_;
    const QString path = soundDir + QString::fromLatin1(sound.file);
    const int index = mixer.AddFile(sound.name, QFile::encodeName(path).toStdString());
    // A negative index means the mixer refused the file, so the sound is listed in silent_ and
    // gets no volume or loop setting.
    if (index < 0) {
        qCWarning(LogTable) << "sound" << sound.name << "stays silent:" << path;
        silent_ << QString::fromLatin1(sound.name);
        return;
    }
    mixer.SetVolume(index, sound.back ? backVolume_ : gameVolume_);
    mixer.SetLoop(index, sound.loop);
}

void TZjhWave::PlayGame(const char* name, bool on) {
    Loaded();
    const int index = gameMixer_.Find(name);
    if (index < 0) return;
    // The sound plays only when the caller asks and both the player's switch and the shared
    // common_.SoundOn are on; if any of the three is off it is stopped instead, so PlayCard(false)
    // stops "Card".
    if (on && soundOn_ && common_.SoundOn)
        gameMixer_.Play(index);
    else
        gameMixer_.Stop(index);
}

} // namespace zjh
