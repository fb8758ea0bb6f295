/*
 * Measures, renders and paints a single caption, keeping every costly result in the cache text_
 * until its inputs change. Measured() holds the size and bounds for the current caption and font.
 * Rendered() and Crisp() add pictures on top of that cache: Rendered() for large text, keyed on
 * level, colour and ratio and backed by the kept_ list of recent captions, and Crisp() for small
 * text, keyed on colour and dots per inch. Paint() and PaintBounds() both place the text at
 * TextOrigin(), so the area reported matches the area drawn. A press followed by a release fires
 * Click().
 */
#include "sprite/TD2_Lable.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/PixelRatio.h"
#include "sprite/TD2_Text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zjh {
namespace {

// The painter moves what it draws by whole device pixels only, so a picture of text lands on the
// pixels the text itself would.
bool WholePixelPlacement(const QPainter& p) {
    // A type of TxTranslate or lower means no scaling or rotation, only a shift.
    const QTransform t = p.deviceTransform();
    return p.device() && t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) &&
           t.dy() == std::round(t.dy());
}

} // namespace

TD2_Lable::TD2_Lable(TD2_Layers& layers) : TD2_Base(layers), font_(kSongFace) {
    font_.setPointSize(9);
}

void TD2_Lable::SetFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    Changed();
}

void TD2_Lable::SetFontSize(int points) {
    // Sizes of zero or below are ignored.
    if (points <= 0 || points == font_.pointSize()) return;
    font_.setPointSize(points);
    Changed();
}

void TD2_Lable::SetFontColor(const QColor& color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    Changed();
}

void TD2_Lable::SetAALevel(int level) {
    if (level == aaLevel_) return;
    aaLevel_ = level;
    Changed();
}

void TD2_Lable::SetAlignment(std::uint8_t alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Changed();
}

bool TD2_Lable::Antialiased() const {
    // Strictly above: a 12-point font still takes the canvas path.
    return font_.pointSizeF() > 12;
}

const TD2_Lable::TextCache& TD2_Lable::Measured() const {
    // A new caption or font resets the whole cache below, including level -1, ratio 0 and an
    // invalid crispDpi. That makes both renderings miss on their next call.
    if (text_.measured && text_.caption == Caption() && text_.font == font_) return text_;
    text_ = TextCache{};
    text_.caption = Caption();
    text_.font = font_;
    text_.size = MeasureText(font_, Caption());
    text_.bounds = Antialiased() ? AntialiasedTextBounds(font_, 0, 0, Caption())
                                 : CanvasTextBounds(font_, 0, 0, Caption());
    text_.measured = true;
    return text_;
}

const TRenderedText& TD2_Lable::Rendered(qreal ratio) const {
    const TextCache& text = Measured();
    // A hit needs level, colour and ratio to match. The caption and font already match, because
    // Measured() would have reset the cache otherwise.
    if (text.level == aaLevel_ && text.color == fontColor_ && text.ratio == ratio) return text_.rendered;
    // The kept list is valid for one font, colour, level and ratio only, so any change of these
    // empties it.
    if (keptFont_ != font_ || keptColor_ != fontColor_ || keptLevel_ != aaLevel_ || keptRatio_ != ratio) {
        kept_.clear();
        keptFont_ = font_;
        keptColor_ = fontColor_;
        keptLevel_ = aaLevel_;
        keptRatio_ = ratio;
    }
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.caption == Caption(); });
    if (found != kept_.end()) {
        text_.rendered = found->rendered;
        // Moves the found entry to the end, keeping the list ordered most recent last.
        std::rotate(found, found + 1, kept_.end());
    } else {
        text_.rendered = RenderAntialiasedText(font_, fontColor_, Caption(), aaLevel_, ratio);
        // Oversized pictures are used once but not kept. When the list is full, the oldest entry
        // at the front makes room.
        if (text_.rendered.picture.sizeInBytes() <= kKeptBytes) {
            if (kept_.size() == kKeptRenderings) kept_.erase(kept_.begin());
            kept_.push_back({Caption(), text_.rendered});
        }
    }
    text_.level = aaLevel_;
    text_.color = fontColor_;
    text_.ratio = ratio;
    return text_.rendered;
}

const TRenderedText& TD2_Lable::Crisp(const QPaintDevice& device) const {
    const TextCache& text = Measured();
    const QSize dpi(device.logicalDpiX(), device.logicalDpiY());
    if (text.crispColor != fontColor_ || text.crispDpi != dpi) {
        text_.crisp = RenderCanvasText(font_, fontColor_, Caption(), dpi.width(), dpi.height());
        text_.crispColor = fontColor_;
        text_.crispDpi = dpi;
    }
    return text_.crisp;
}

std::optional<QPoint> TD2_Lable::TextOrigin() const {
    if (Caption().isEmpty()) return std::nullopt;
    const QSize text = Measured().size;
    const int tw = text.width(), th = text.height();
    // Centres vertically when the text is shorter; for example, a height of 20 and text of 12
    // gives Top + 4.
    const int y = th < Height() ? Top() + (Height() - th) / 2 : Top();
    switch (alignment_) {
    case kAlignLeft:
        return QPoint(Left(), y);
    case kAlignRight:
        // For example, a width of 100 and text of 40 starts at Left + 60. Text as wide as the
        // label or wider starts at Left.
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
    if (Antialiased()) {
        const TRenderedText& text = Rendered(PaintRatio(buffer));
        if (!text.picture.isNull()) buffer.drawImage(*at + text.offset, text.picture);
    } else if (WholePixelPlacement(buffer) && fontColor_.alpha() == 255) {
        // Seat labels are repainted whenever a card or a chip passes over them; laying out their text
        // each time would cost more than all the pictures of the paint.
        const TRenderedText& text = Crisp(*buffer.device());
        if (!text.picture.isNull()) buffer.drawImage(*at + text.offset, text.picture);
    } else
        DrawCanvasText(buffer, font_, fontColor_, at->x(), at->y(), Caption());
}

QRect TD2_Lable::PaintBounds() const {
    const auto at = TextOrigin();
    if (!at) return {};
    return Measured().bounds.translated(*at);
}

void TD2_Lable::MouseDown(TMouseButton, TShiftState, int, int) {
    pressed_ = true;
}

void TD2_Lable::MouseUp(TMouseButton, TShiftState, int, int) {
    // A release without a matching press on this label fires nothing.
    if (!pressed_) return;
    // Cleared before the click, so that a handler which frees the label leaves nothing to touch.
    pressed_ = false;
    Click();
}

} // namespace zjh
