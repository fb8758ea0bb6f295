#pragma once
// Text output of the sprites. Small text is drawn like a canvas text output: crisp pixels in the
// font colour. Large label text is rendered anti-aliased by supersampling: level n draws the text
// at 2^n times its size and reduces it. Sizes in points are taken at 96 dots per inch, whatever the
// screen says, so positions do not depend on the display.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace zjh {

inline constexpr int kDotsPerMeter96 = 3780; // 96 dots per inch

// Width and height of `text` in `font` as the canvas measures it.
QSize MeasureText(const QFont& font, const QString& text);

// Draws `text` with its top-left corner at (x, y), transparent background.
void DrawCanvasText(QPainter& painter, const QFont& font, const QColor& color, int x, int y,
                    const QString& text);
QRect CanvasTextBounds(const QFont& font, int x, int y, const QString& text);

// `text` rendered anti-aliased at supersampling level `level` (clamped to 0..4), fully opaque in
// `color`, and where the picture's top-left corner goes relative to the text's top-left corner.
struct TRenderedText {
    QImage picture;
    QPoint offset;
};
TRenderedText RenderAntialiasedText(const QFont& font, const QColor& color, const QString& text, int level);

// Renders `text` as RenderAntialiasedText does, with its top-left corner at (x, y).
void DrawAntialiasedText(QPainter& painter, const QFont& font, const QColor& color, int x, int y,
                         const QString& text, int level);
QRect AntialiasedTextBounds(const QFont& font, int x, int y, const QString& text);

} // namespace zjh
