#pragma once
// One line of text, no wrapping and no clipping, aligned inside the label's rectangle. Text up to
// 12 points is drawn like canvas text; larger text is rendered anti-aliased. A label with an empty
// or inverted rectangle draws its text with its top-left corner at (Left, Top). Both are drawn at the
// density of the screen they are painted on.
#include "sprite/TD2_Base.h"
#include "sprite/TD2_Text.h"

#include <QColor>
#include <QFont>
#include <cstdint>
#include <optional>
#include <vector>

namespace zjh {

class TD2_Lable final : public TD2_Base {
public:
    explicit TD2_Lable(TD2_Layers& layers);

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    void SetFontSize(int points);
    const QColor& FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);
    int AALevel() const { return aaLevel_; }
    void SetAALevel(int level);
    bool Pressed() const { return pressed_; }
    std::uint8_t Alignment() const { return alignment_; }
    void SetAlignment(std::uint8_t alignment);

    // Where the text's top-left corner goes, or nothing for an empty caption or an unknown
    // alignment.
    std::optional<QPoint> TextOrigin() const;
    // True when the caption is rendered anti-aliased (font above 12 points).
    bool Antialiased() const;

    void Paint(QPainter& buffer) override;
    QRect PaintBounds() const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // The caption as measured and rendered in the current font, kept until the caption, the font,
    // the colour, the level or the screen's density change: a flight or a deal passing over a label repaints
    // it many times a second, and measuring and supersampling text costs far more than drawing a picture.
    struct TextCache {
        QString caption;
        QFont font;
        QSize size;
        QRect bounds; // relative to the text's top-left corner
        QColor color;
        int level = -1;
        qreal ratio = 0; // device pixels a logical pixel of `rendered`
        TRenderedText rendered;
        // Small text drawn once into a picture at the dots per inch of the device it goes to.
        QColor crispColor;
        QSize crispDpi;
        TRenderedText crisp;
        bool measured = false;
    };
    const TextCache& Measured() const;
    const TRenderedText& Rendered(qreal ratio) const;
    const TRenderedText& Crisp(const QPaintDevice& device) const;

    mutable TextCache text_;
    // Renderings of the last few captions in the current font, colour, level and density: the pot
    // counts up through the same amounts round after round, and each rendering of its large text
    // costs about a millisecond. Most recent last.
    struct Kept {
        QString caption;
        TRenderedText rendered;
    };
    static constexpr std::size_t kKeptRenderings = 16;
    static constexpr qsizetype kKeptBytes = 128 * 1024; // larger pictures are not kept
    mutable std::vector<Kept> kept_;
    mutable QFont keptFont_;
    mutable QColor keptColor_;
    mutable int keptLevel_ = -1;
    mutable qreal keptRatio_ = 0;
    QFont font_;
    QColor fontColor_ = Qt::black;
    int aaLevel_ = 2;
    bool pressed_ = false;
    std::uint8_t alignment_ = kAlignLeft;
};

} // namespace zjh
