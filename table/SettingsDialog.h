#pragma once
// The player's settings, behind the room panel's 设置 button: one volume for every table sound, a
// mute box, the round log in the table chat and the turn alert. A change applies at once and is
// kept for later runs in the user's own settings, so the dialog has nothing to confirm: it only
// closes.
//
// The volume slider runs from 0 to 100 and follows the ear rather than the gain: the gain is the
// square of the slider's share, so half way is a quarter of the gain (-12 dB) and 0 is silence.
#include <QDialog>

class QCheckBox;
class QLabel;
class QSlider;

namespace zjh {

class TableOptions;
class TZjhWave;

class SettingsDialog final : public QDialog {
public:
    static constexpr int kSliderMax = 100;

    // `wave` and `options` must outlive the dialog.
    SettingsDialog(TZjhWave& wave, TableOptions& options, QWidget* parent = nullptr);

    // Slider position and volume (hundredths of a decibel) of each other.
    static int VolumeOfSlider(int position);
    static int SliderOfVolume(int hundredthsDb);

    QSlider* VolumeSlider() const { return volume_; }
    QCheckBox* MuteBox() const { return mute_; }
    QCheckBox* RoundLogBox() const { return roundLog_; }
    QCheckBox* TurnAlertBox() const { return turnAlert_; }

private:
    QCheckBox* AddBox(const QString& text, const char* name, bool checked,
                      void (SettingsDialog::*apply)(bool));
    void ShowLevel(int position);
    void ApplyVolume(int position);
    void ApplyMute(bool muted);
    void ApplyRoundLog(bool on);
    void ApplyTurnAlert(bool on);

    TZjhWave& wave_;
    TableOptions& options_;
    QSlider* volume_ = nullptr;
    QLabel* level_ = nullptr;
    QCheckBox* mute_ = nullptr;
    QCheckBox* roundLog_ = nullptr;
    QCheckBox* turnAlert_ = nullptr;
};

} // namespace zjh
