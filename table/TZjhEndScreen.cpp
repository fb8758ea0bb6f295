/*
 * Builds and drives the round-result panel as sprites in the layer collection: a background
 * picture, kRows pairs of name and score labels, and an OK button. Place moves all of them
 * relative to the panel's corner. SetResult turns a round's rows into captions. ShowPanel shows or
 * hides every sprite together; when showing, it starts a countdown timer whose CloseTick hides the
 * panel once the count runs out. The OK button hides the panel at once.
 */
#include "table/TZjhEndScreen.h"

#include "platform/gui/Picture.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Layers.h"
#include "table/TableTimings.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QColor>

namespace zjh {
namespace {

TD2_Lable* newLabel(TD2_Layers& layers, const QString& caption, std::uint8_t alignment) {
    auto* label = layers.Add<TD2_Lable>();
    label->SetCaption(caption);
    label->SetFontSize(9);
    label->SetFontColor(QColor(255, 255, 255));
    label->SetAlignment(alignment);
    label->SetVisible(true);
    return label;
}

TFloatRect rect(int l, int t, int r, int b) {
    return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b)};
}

} // namespace

TZjhEndScreen::TZjhEndScreen(TD2_Layers& layers, const QString& pictureFile, const QString& okFile,
                             TTimerSource& timers) {
    background_ = layers.Add<TD2_Image>();
    background_->SetBitmap(LoadPicture(pictureFile));
    background_->PlaceAt(rect(0, 0, 0, 0));
    for (std::size_t i = 0; i < kRows; ++i) {
        nameLabels_[i] = newLabel(layers, QStringLiteral("昵称"), kAlignLeft);
        scoreLabels_[i] = newLabel(layers, QStringLiteral("得分"), kAlignCenter);
    }
    okButton_ = layers.Add<TD2_Button>();
    okButton_->LoadFromFile(okFile, 3);
    okButton_->PlaceAt(rect(300, 370, 300, 370));
    okButton_->OnClick = [this](TD2_Base*) {
        Guarded(LogTable(), "result panel OK", [this] { ShowPanel(false); });
    };
    okButton_->SetVisible(false);

    // The timer is created disabled with the idle interval; ShowPanel switches it to the step
    // interval when the panel appears.
    closeTimer_ = timers.NewTimer();
    closeTimer_->SetOnTimer([this] { CloseTick(); });
    closeTimer_->SetInterval(table_timing::kEndScreenIdleMs);
    closeTimer_->SetEnabled(false);
}

TZjhEndScreen::~TZjhEndScreen() = default;

void TZjhEndScreen::Place(const TsRect& r) {
    const int L = r.Left, T = r.Top;
    background_->PlaceAt(rect(L, T, L, T));
    for (int i = 0; i < kRows; ++i) {
        // Rows are 25 pixels apart and 18 pixels high: row 0 spans T + 57 to T + 75, row 1 spans T
        // + 82 to T + 100.
        const int top = T + 57 + 25 * i, bottom = T + 75 + 25 * i;
        nameLabels_[static_cast<std::size_t>(i)]->PlaceAt(rect(L + 25, top, L + 133, bottom));
        scoreLabels_[static_cast<std::size_t>(i)]->PlaceAt(rect(L + 135, top, L + 221, bottom));
    }
    okButton_->PlaceAt(rect(L + 76, T + 208, L + 76, T + 208));
}

void TZjhEndScreen::SetRows(const Rows& names, const Rows& scores) {
    for (std::size_t i = 0; i < kRows; ++i) {
        nameLabels_[i]->SetCaption(names[i]);
        scoreLabels_[i]->SetCaption(scores[i]);
    }
}

void TZjhEndScreen::SetResult(const RoundEnd& end, const std::function<QString(std::int32_t)>& nameAt) {
    Rows names, scores;
    for (std::size_t i = 0; i < kRows; ++i) {
        const RoundEnd::ScoreRow& row = end.rows[i];
        // A position of -1 marks an empty row and, like a missing nameAt, gives an empty name. A
        // score of 0 shows as empty through ScoreText.
        names[i] = row.position == -1 || !nameAt ? QString() : nameAt(row.position);
        scores[i] = ScoreText(row.score);
    }
    SetRows(names, scores);
}

QString TZjhEndScreen::ScoreText(std::int32_t score) {
    return score == 0 ? QString() : QString::number(score);
}

void TZjhEndScreen::ShowPanel(bool value) {
    shown_ = value;
    background_->SetVisible(value);
    for (std::size_t i = 0; i < kRows; ++i) {
        nameLabels_[i]->SetVisible(value);
        scoreLabels_[i]->SetVisible(value);
    }
    okButton_->SetVisible(value);
    if (!value) return;
    // Each showing restarts the count from kEndScreenSeconds. Under TsTimer's rules, the new
    // interval and the enabling also restart the timer's period.
    secondsLeft_ = table_timing::kEndScreenSeconds;
    closeTimer_->SetInterval(table_timing::kEndScreenStepMs);
    closeTimer_->SetEnabled(true);
}

void TZjhEndScreen::CloseTick() {
    // Starting from N, the panel hides on the Nth tick. The timer is disabled and its interval set
    // to 0 before the panel hides, so it stays quiet until ShowPanel(true) sets it up afresh.
    --secondsLeft_;
    if (secondsLeft_ > 0) return;
    closeTimer_->SetEnabled(false);
    closeTimer_->SetInterval(0);
    ShowPanel(false);
}

} // namespace zjh
