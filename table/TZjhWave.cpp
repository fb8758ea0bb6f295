#include "table/TZjhWave.h"

#include "table/TZjhCommon.h"
#include "util/Logging.h"
#include "util/TsFunction.h"

#include <QFile>

#include <system_error>

namespace zjh {

TZjhWave::TZjhWave(const TZjhCommon& common, const QString& soundDir) : common_(common) {
    try {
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

void TZjhWave::Load(const QString& soundDir) {
    if (!backMixer_.Open() || !gameMixer_.Open())
        qCWarning(LogTable) << "no audio output: the table is silent";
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
    if (index < 0) {
        qCWarning(LogTable) << "sound" << sound.name << "stays silent:" << path;
        silent_ << QString::fromLatin1(sound.name);
        return;
    }
    mixer.SetVolume(index, sound.back ? kBackVolume : kGameVolume);
    mixer.SetLoop(index, sound.loop);
}

void TZjhWave::PlayGame(const char* name, bool on) {
    Loaded();
    const int index = gameMixer_.Find(name);
    if (index < 0) return;
    if (on && common_.SoundOn)
        gameMixer_.Play(index);
    else
        gameMixer_.Stop(index);
}

} // namespace zjh
