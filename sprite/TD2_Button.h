#pragma once
// A button cut from a strip of frames (normal, hover, pressed and, with four frames, disabled),
// with an optional caption centred over it. It clicks on the release of the left button inside
// its rectangle after a press on it.
#include "sprite/TD2_Base.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>

namespace zjh {

// The look a button shows, in the order of the frames of its strip.
enum class TButtonState : std::uint8_t { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

class TD2_Button final : public TD2_Base {
public:
    explicit TD2_Button(TD2_Layers& layers);

    // Cuts a strip of `frameCount` frames; a missing or unreadable file leaves the button as it was.
    void LoadFromFile(const QString& fileName, int frameCount);

    TButtonState State() const { return state_; }
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    const QColor& FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);
    const QImage& StateBitmap(int state) const { return stateBitmaps_.at(static_cast<std::size_t>(state)); }
    int FrameCount() const { return frameCount_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }

    void Paint(QPainter& buffer) override;
    QRect PaintBounds() const override;
    void SetEnabled(bool value) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

protected:
    TFloatRect AdjustLocation(const TFloatRect& requested) override;

private:
    void SetState(TButtonState state);
    QPoint CaptionOrigin() const;

    TButtonState state_ = TButtonState::Normal;
    QFont font_;
    QColor fontColor_ = Qt::black;
    std::array<QImage, 4> stateBitmaps_;
    int frameCount_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

} // namespace zjh
