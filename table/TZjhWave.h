#pragma once
// The table's sound effects: one short sound per game event, loaded into two mixers (background
// and game) and played by name. A sound whose file is missing or not a sound, or a machine without
// audio output, leaves that sound (or all) silent; creation always completes.
//
// Opening the output and decoding the sounds takes tens of milliseconds, so creation only starts
// it, on a thread of its own, and returns. The first call that needs the mixers waits for the
// loading to end: a sound played that early starts late, never not at all.
#include "platform/audio/WaveMixer.h"

#include <QString>
#include <QStringList>
#include <array>
#include <mutex>
#include <thread>

namespace zjh {

class TZjhCommon;

class TZjhWave final {
public:
    struct Sound {
        const char* name; // the buffer's name in its mixer
        const char* file; // in the sound folder
        bool back;        // background mixer, else game mixer
        bool loop;
    };
    // Every sound, in the order they are added. "Back" and the gender-specific goodbyes, and
    // "Lost", are loaded although no event plays them. "Turn" calls a player whose window is
    // behind others to the table.
    static constexpr std::array<Sound, 17> kSounds{{
        {"Back", "back01.wav", true, true},
        {"Start", "start.wav", false, false},
        {"Exit_Pub", "Goodbye01.wav", false, false},
        {"Exit_Men", "men_Goodbye01.wav", false, false},
        {"Exit_Girl", "girl_Goodbye01.wav", false, false},
        {"End_Win", "win.wav", false, false},
        {"Middle_Win", "smile01.wav", false, false},
        {"Middle_Lost", "girl_sigh01.wav", false, false},
        {"Timer_Over", "timer_over.wav", false, false},
        {"Card", "card.wav", false, false},
        {"ChipWave", "bet.wav", false, false},
        {"Look", "look.wav", false, false},
        {"Gen", "gen.wav", false, false},
        {"Kai", "m_kai1.wav", false, false},
        {"Qi", "m_kou1.wav", false, false},
        {"Lost", "lost.wav", false, false},
        {"Turn", "turn.wav", false, false},
    }};
    // Volumes in hundredths of a decibel.
    static constexpr int kBackVolume = -1300;
    static constexpr int kGameVolume = -10;

    // `soundDir`: the folder of the sound files with a trailing "/" (DefaultSoundDir()).
    // `common` must outlive the player: its SoundOn switch is read at every play.
    // The player's own choices, section [Sound] of the user's settings (On, MasterVolume,
    // BackVolume, GameVolume; the installation's defaults in <config>/Global.ini), apply from
    // creation on.
    TZjhWave(const TZjhCommon& common, const QString& soundDir = DefaultSoundDir());
    // Waits for the loading to end.
    ~TZjhWave();
    TZjhWave(const TZjhWave&) = delete;
    TZjhWave& operator=(const TZjhWave&) = delete;

    // The executable's folder + "zjh/res/".
    static QString DefaultSoundDir();

    // Each plays its sound on the game mixer when `on` is true and sounds are switched on, and
    // stops it otherwise. Playing a sound that still plays restarts it.
    void PlayStart(bool on = true) { PlayGame("Start", on); }
    void PlayExit(bool on = true) { PlayGame("Exit_Pub", on); }
    void PlayEndWin(bool on = true) { PlayGame("End_Win", on); }
    void PlayMiddleWin(bool on = true) { PlayGame("Middle_Win", on); }
    void PlayMiddleLost(bool on = true) { PlayGame("Middle_Lost", on); }
    void PlayTimerOver(bool on = true) { PlayGame("Timer_Over", on); }
    void PlayCard(bool on = true) { PlayGame("Card", on); }
    void PlayChips(bool on = true) { PlayGame("ChipWave", on); }
    void PlayLook(bool on = true) { PlayGame("Look", on); }
    void PlayGen(bool on = true) { PlayGame("Gen", on); }
    void PlayKai(bool on = true) { PlayGame("Kai", on); }
    void PlayQi(bool on = true) { PlayGame("Qi", on); }
    void PlayTurn(bool on = true) { PlayGame("Turn", on); }

    const WaveMixer& BackMixer() const {
        Loaded();
        return backMixer_;
    }
    const WaveMixer& GameMixer() const {
        Loaded();
        return gameMixer_;
    }
    // Switches this player's sounds on or off, now and in later runs (the user's settings). Off
    // also mutes a sound that is playing.
    void SetSoundOn(bool on);
    bool SoundOn() const { return soundOn_; }
    // The loudness of every table sound, on top of each sound's own volume, in hundredths of a
    // decibel (-10000 silent to 0, clamped), now and in later runs.
    void SetMasterVolume(int hundredthsDb);
    int MasterVolume() const { return masterVolume_; }

    // The sounds that could not be loaded, by name.
    const QStringList& Silent() const {
        Loaded();
        return silent_;
    }

private:
    void ReadSettings();
    void SaveSettings() const;
    void Load(const QString& soundDir);
    void Add(const Sound& sound, const QString& soundDir);
    void PlayGame(const char* name, bool on);
    // Waits for the loader once; the mixers and silent_ belong to it until then.
    void Loaded() const;

    const TZjhCommon& common_;
    bool soundOn_ = true;
    int masterVolume_ = 0;
    int backVolume_ = kBackVolume;
    int gameVolume_ = kGameVolume;
    WaveMixer backMixer_;
    WaveMixer gameMixer_;
    QStringList silent_;
    mutable std::once_flag loaded_;
    mutable std::thread loader_;
};

} // namespace zjh
