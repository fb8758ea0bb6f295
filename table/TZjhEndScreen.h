#pragma once
// The end-of-round panel over the middle of the table: a picture, up to six rows of name and
// coins won or lost, and an OK button. It closes itself a minute after each showing.
#include "net/uZjhProtocol.h"
#include "table/TTableTimer.h"
#include "util/Geometry.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace zjh {

class TD2_Button;
class TD2_Image;
class TD2_Lable;
class TD2_Layers;

class TZjhEndScreen final {
public:
    static constexpr int kRows = 6;
    using Rows = std::array<QString, kRows>;

    // `pictureFile`: the panel picture (skin folder + "end.bmp"); `okFile`: the button strip of
    // three frames. The panel starts shown; the table window hides it at once.
    TZjhEndScreen(TD2_Layers& layers, const QString& pictureFile,
                  const QString& okFile = QStringLiteral("zjh/skin/Ok.bmp"),
                  TTimerSource& timers = TTimerSource::Ui());
    ~TZjhEndScreen();
    TZjhEndScreen(const TZjhEndScreen&) = delete;
    TZjhEndScreen& operator=(const TZjhEndScreen&) = delete;

    // Positions everything from the rectangle's top-left corner.
    void Place(const TsRect& rect);
    // The captions, unchanged; an empty text shows nothing.
    void SetRows(const Rows& names, const Rows& scores);
    // Rows from the round's result: row i names the player at the row's position (`nameAt`
    // answers empty for a position nobody holds; rows of position -1 stay blank) and the score in
    // decimal, blank when 0.
    void SetResult(const RoundEnd& end, const std::function<QString(std::int32_t position)>& nameAt);
    // Shows or hides every sprite; showing starts the minute again.
    void ShowPanel(bool value);

    static QString ScoreText(std::int32_t score);

    bool Shown() const { return shown_; }
    std::int32_t SecondsLeft() const { return secondsLeft_; }
    const TTableTimer& CloseTimer() const { return *closeTimer_; }
    TD2_Image* Background() const { return background_; }
    TD2_Lable* NameLabel(int i) const { return nameLabels_.at(static_cast<std::size_t>(i)); }
    TD2_Lable* ScoreLabel(int i) const { return scoreLabels_.at(static_cast<std::size_t>(i)); }
    TD2_Button* OkButton() const { return okButton_; }

private:
    void CloseTick();

    TD2_Image* background_ = nullptr;
    std::array<TD2_Lable*, kRows> nameLabels_{};
    std::array<TD2_Lable*, kRows> scoreLabels_{};
    TD2_Button* okButton_ = nullptr;
    std::unique_ptr<TTableTimer> closeTimer_;
    std::int32_t secondsLeft_ = 0;
    bool shown_ = true;
};

} // namespace zjh
