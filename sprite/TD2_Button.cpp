/*
 * Draws a button from one picture strip cut into equal frames, one per TButtonState, with its
 * caption centred on top. After LoadFromFile sets the frame size, AdjustLocation forces every
 * placement to that size, so PaintBounds and HitTest match the picture. The mouse hooks move the
 * state among Normal, Hover and Pressed, SetEnabled sets Normal or Disabled, and each real change
 * repaints.
 */
#include "sprite/TD2_Button.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Picture.h"
#include "sprite/TD2_Text.h"

#include <QPainter>

namespace zjh {

TD2_Button::TD2_Button(TD2_Layers& layers) : TD2_Base(layers), font_(kSongFace) {
    font_.setPointSize(10);
}

void TD2_Button::LoadFromFile(const QString& fileName, int frameCount) {
    // A strip of no frames has nothing to cut.
    if (frameCount < 1) return;
    const QImage strip = LoadPicture(fileName);
    if (strip.isNull()) return;
    frameCount_ = frameCount;
    // Integer division: a 130-pixel strip of 4 frames gives 32-pixel frames.
    frameWidth_ = strip.width() / frameCount;
    frameHeight_ = strip.height();
    const std::vector<QImage> cells = CutGrid(strip, frameCount, 1);
    // Every state slot is filled. A strip of three frames leaves the Disabled slot as a
    // transparent picture of frame size.
    for (std::size_t i = 0; i < stateBitmaps_.size(); ++i) {
        QImage& frame = stateBitmaps_[i];
        if (i < cells.size()) {
            frame = cells[i].convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            // A fresh bitmap of frame size is fully transparent.
            frame = QImage(frameWidth_, frameHeight_, QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
        }
    }
    SetLoaded(true);
    Changed();
}

void TD2_Button::SetFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    Changed();
}

void TD2_Button::SetFontColor(const QColor& color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    Changed();
}

// Before a strip is loaded, the requested rectangle stands; afterwards only its left and top
// count, and the size is always one frame.
TFloatRect TD2_Button::AdjustLocation(const TFloatRect& r) {
    if (!Loaded()) return r;
    return {r.Left, r.Top, r.Left + static_cast<float>(frameWidth_),
            r.Top + static_cast<float>(frameHeight_)};
}

void TD2_Button::SetState(TButtonState state) {
    if (state == state_) return;
    state_ = state;
    Changed();
}

void TD2_Button::SetEnabled(bool value) {
    TD2_Base::SetEnabled(value);
    SetState(value ? TButtonState::Normal : TButtonState::Disabled);
}

void TD2_Button::MouseEnter() {
    TD2_Base::MouseEnter();
    if (Loaded() && state_ == TButtonState::Normal) SetState(TButtonState::Hover);
}

void TD2_Button::MouseLeave() {
    TD2_Base::MouseLeave();
    if (Loaded() && state_ == TButtonState::Hover) SetState(TButtonState::Normal);
}

void TD2_Button::MouseDown(TMouseButton button, TShiftState, int, int) {
    // Only Normal or Hover can become Pressed, so a Disabled button ignores presses.
    if (Loaded() && Visible() && Enabled() && button == TMouseButton::Left && state_ < TButtonState::Pressed)
        SetState(TButtonState::Pressed);
}

// A release always clears Pressed, but it clicks only inside the rectangle with the left button,
// so dragging off the button cancels the click.
void TD2_Button::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (!Loaded() || !Enabled() || state_ != TButtonState::Pressed) return;
    SetState(TButtonState::Normal);
    if (HitTest(x, y) && button == TMouseButton::Left) Click();
}

void TD2_Button::MouseMove(TShiftState shift, int x, int y) {
    TD2_Base::MouseMove(shift, x, y);
}

QPoint TD2_Button::CaptionOrigin() const {
    const QSize text = MeasureText(font_, Caption());
    // Centres the caption on the frame: a frame 64 wide with text 30 wide puts the text 17 pixels
    // right of Left.
    return {RoundHalfEven((Width() - text.width()) / 2.0) + RoundHalfEven(Location().Left),
            RoundHalfEven((Height() - text.height()) / 2.0) + RoundHalfEven(Location().Top)};
}

void TD2_Button::Paint(QPainter& buffer) {
    if (!Loaded()) return;
    // The Disabled frame is drawn only when the strip had at least four frames; otherwise a
    // disabled button shows just its caption.
    if (state_ <= TButtonState::Pressed || frameCount_ >= 4) {
        const QImage& picture = stateBitmaps_.at(static_cast<std::size_t>(state_));
        if (!picture.isNull()) buffer.drawImage(Left(), Top(), picture);
    }
    if (!Caption().isEmpty()) {
        const QPoint at = CaptionOrigin();
        DrawCanvasText(buffer, font_, fontColor_, at.x(), at.y(), Caption());
    }
}

// The caption can reach past the frame, so its text bounds are united with the frame so that the
// manager recomposes every pixel it touches.
QRect TD2_Button::PaintBounds() const {
    if (!Loaded()) return {};
    QRect bounds(Left(), Top(), frameWidth_, frameHeight_);
    if (!Caption().isEmpty()) {
        const QPoint at = CaptionOrigin();
        bounds = bounds.united(CanvasTextBounds(font_, at.x(), at.y(), Caption()));
    }
    return bounds;
}

} // namespace zjh
