#pragma once
// The player's sound settings: one volume for every table sound and a mute box. A change applies
// to the sounds at once and is kept for later runs in the user's own settings, so the dialog has
// nothing to confirm: it only closes.
//
// The slider runs from 0 to 100 and follows the ear rather than the gain: the gain is the square
// of the slider's share, so half way is a quarter of the gain (-12 dB) and 0 is silence.
#include <QDialog>

class QCheckBox;
class QLabel;
class QSlider;

namespace zjh {

class TZjhWave;

class SoundSettingsDialog final : public QDialog {
public:
    static constexpr int kSliderMax = 100;

    // `wave` must outlive the dialog.
    explicit SoundSettingsDialog(TZjhWave& wave, QWidget* parent = nullptr);

    // Slider position and volume (hundredths of a decibel) of each other.
    static int VolumeOfSlider(int position);
    static int SliderOfVolume(int hundredthsDb);

    QSlider* VolumeSlider() const { return volume_; }
    QCheckBox* MuteBox() const { return mute_; }

private:
    void ShowLevel(int position);
    void ApplyVolume(int position);
    void ApplyMute(bool muted);

    TZjhWave& wave_;
    QSlider* volume_ = nullptr;
    QLabel* level_ = nullptr;
    QCheckBox* mute_ = nullptr;
};

} // namespace zjh
