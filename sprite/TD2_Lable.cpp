#include "sprite/TD2_Lable.h"

#include "platform/gui/Fonts.h"
#include "sprite/TD2_Text.h"

#include <QPainter>

namespace zjh {

TD2_Lable::TD2_Lable(TD2_Layers& layers) : TD2_Base(layers), font_(kSongFace) {
    font_.setPointSize(9);
}

void TD2_Lable::SetFont(const QFont& font) {
    font_ = font;
    Changed();
}

void TD2_Lable::SetFontSize(int points) {
    if (points > 0) font_.setPointSize(points);
    Changed();
}

void TD2_Lable::SetFontColor(const QColor& color) {
    fontColor_ = color;
    Changed();
}

void TD2_Lable::SetAALevel(int level) {
    aaLevel_ = level;
    Changed();
}

void TD2_Lable::SetAlignment(std::uint8_t alignment) {
    alignment_ = alignment;
    Changed();
}

bool TD2_Lable::Antialiased() const {
    return font_.pointSizeF() > 12;
}

std::optional<QPoint> TD2_Lable::TextOrigin() const {
    if (Caption().isEmpty()) return std::nullopt;
    const QSize text = MeasureText(font_, Caption());
    const int tw = text.width(), th = text.height();
    const int y = th < Height() ? Top() + (Height() - th) / 2 : Top();
    switch (alignment_) {
    case kAlignLeft:
        return QPoint(Left(), y);
    case kAlignRight:
        return QPoint(tw < Width() ? Left() + Width() - tw : Left(), y);
    case kAlignCenter:
        return QPoint(tw < Width() ? Left() + (Width() - tw) / 2 : Left(), y);
    default:
        return std::nullopt;
    }
}

void TD2_Lable::Paint(QPainter& buffer) {
    const auto at = TextOrigin();
    if (!at) return;
    if (Antialiased())
        DrawAntialiasedText(buffer, font_, fontColor_, at->x(), at->y(), Caption(), aaLevel_);
    else
        DrawCanvasText(buffer, font_, fontColor_, at->x(), at->y(), Caption());
}

QRect TD2_Lable::PaintBounds() const {
    const auto at = TextOrigin();
    if (!at) return {};
    return Antialiased() ? AntialiasedTextBounds(font_, at->x(), at->y(), Caption())
                         : CanvasTextBounds(font_, at->x(), at->y(), Caption());
}

void TD2_Lable::MouseDown(TMouseButton, TShiftState, int, int) {
    pressed_ = true;
}

void TD2_Lable::MouseUp(TMouseButton, TShiftState, int, int) {
    if (!pressed_) return;
    // Cleared before the click, so that a handler which frees the label leaves nothing to touch.
    pressed_ = false;
    Click();
}

} // namespace zjh
