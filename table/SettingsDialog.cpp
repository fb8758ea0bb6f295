/*
 * Settings dialog whose controls apply each change at once: a volume slider mapped on a
 * logarithmic curve to the mixer's hundredths of a decibel, a mute box, and two table options.
 * Every handler runs inside Guarded with LogTable(), named for the control. The controls get their
 * starting values before any signal is connected, so opening the dialog applies nothing and plays
 * no sound.
 */
#include "table/SettingsDialog.h"

#include "platform/audio/WaveMixer.h"
#include "table/TZjhWave.h"
#include "table/TableOptions.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace zjh {

namespace {

// Hundredths of a decibel per tenfold of the slider's share: gain = share squared.
constexpr double kSliderCurve = 4000.0;

} // namespace

int SettingsDialog::VolumeOfSlider(int position) {
    // The ends are pinned so position 0 gives the mixer's minimum and a full slider its maximum
    // exactly.
    if (position <= 0) return WaveMixer::kMinVolume;
    if (position >= kSliderMax) return WaveMixer::kMaxVolume;
    const double share = static_cast<double>(position) / kSliderMax;
    // Share 0.5 gives 4000 × log10(0.5) ≈ -1204, that is -12.04 dB; very small shares are raised
    // to kMinVolume.
    return std::max(WaveMixer::kMinVolume, static_cast<int>(std::lround(kSliderCurve * std::log10(share))));
}

// Inverse of VolumeOfSlider: -1204 gives 10^(-0.301) ≈ 0.5, half of kSliderMax; volumes above
// kMaxVolume count as the maximum.
int SettingsDialog::SliderOfVolume(int hundredthsDb) {
    if (hundredthsDb <= WaveMixer::kMinVolume) return 0;
    const double share = std::pow(10.0, std::min(hundredthsDb, WaveMixer::kMaxVolume) / kSliderCurve);
    return std::clamp(static_cast<int>(std::lround(share * kSliderMax)), 0, kSliderMax);
}

SettingsDialog::SettingsDialog(TZjhWave& wave, TableOptions& options, QWidget* parent)
    : QDialog(parent), wave_(wave), options_(options) {
    setWindowTitle(QStringLiteral("设置"));
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("SoundVolume"));
    volume_->setRange(0, kSliderMax);
    volume_->setPageStep(10);
    volume_->setMinimumWidth(180);
    volume_->setValue(SliderOfVolume(wave.MasterVolume()));
    // A drag applies and saves once, where it is let go; the number follows the drag.
    volume_->setTracking(false);
    level_ = new QLabel(this);
    level_->setMinimumWidth(level_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    // Checked means muted, the inverse of SoundOn.
    mute_ = AddBox(QStringLiteral("静音（M）"), "SoundMute", !wave.SoundOn(), &SettingsDialog::ApplyMute);
    roundLog_ = AddBox(QStringLiteral("在聊天中记录每一步"), "RoundLog", options.RoundLog(),
                       &SettingsDialog::ApplyRoundLog);
    turnAlert_ = AddBox(QStringLiteral("轮到我时提醒（窗口在后面时）"), "TurnAlert", options.TurnAlert(),
                        &SettingsDialog::ApplyTurnAlert);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("音量"), this), 0, 0);
    grid->addWidget(volume_, 0, 1);
    grid->addWidget(level_, 0, 2);
    grid->addWidget(mute_, 1, 1, 1, 2);
    grid->addWidget(roundLog_, 2, 0, 1, 3);
    grid->addWidget(turnAlert_, 3, 0, 1, 3);
    grid->addWidget(buttons, 4, 0, 1, 3);
    // Setting the value emitted no handler yet, so the label is filled by hand.
    ShowLevel(volume_->value());

    // sliderMoved only updates the label during a drag; with tracking off, valueChanged fires on
    // release or on a key or page step and applies the volume.
    connect(volume_, &QSlider::sliderMoved, this, [this](int position) {
        Guarded(LogTable(), "sound volume moved", [&] { ShowLevel(position); });
    });
    connect(volume_, &QSlider::valueChanged, this,
            [this](int position) { Guarded(LogTable(), "sound volume", [&] { ApplyVolume(position); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QCheckBox* SettingsDialog::AddBox(const QString& text, const char* name, bool checked,
                                  void (SettingsDialog::*apply)(bool)) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    // `name` is kept as a pointer for the log label, so it must outlive the dialog; the callers
    // pass string literals.
    connect(box, &QCheckBox::toggled, this,
            [this, name, apply](bool on) { Guarded(LogTable(), name, [&] { (this->*apply)(on); }); });
    return box;
}

void SettingsDialog::ShowLevel(int position) {
    level_->setText(QStringLiteral("%1%").arg(position));
}

void SettingsDialog::ApplyVolume(int position) {
    ShowLevel(position);
    wave_.SetMasterVolume(VolumeOfSlider(position));
    // Let the player hear the new level.
    wave_.PlayChips();
}

void SettingsDialog::ApplyMute(bool muted) {
    wave_.SetSoundOn(!muted);
}

void SettingsDialog::ApplyRoundLog(bool on) {
    options_.SetRoundLog(on);
}

void SettingsDialog::ApplyTurnAlert(bool on) {
    options_.SetTurnAlert(on);
}

} // namespace zjh
