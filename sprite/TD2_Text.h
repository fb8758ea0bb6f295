#pragma once
// Text output of the sprites. Small text is drawn like a canvas text output: crisp pixels in the
// font colour. Large label text is rendered anti-aliased by supersampling: level n draws the text
// at 2^n times its size and reduces it. Sizes in points are taken at 96 dots per inch, whatever the
// screen says, so positions do not depend on the display. On a screen of more than one device pixel
// per logical pixel the text is rendered at the device's density and placed in logical pixels.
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
// `color`, and where the picture's top-left corner goes relative to the text's top-left corner, in
// logical pixels. At a `ratio` other than 1 the picture holds that many device pixels per logical
// pixel and says so (QImage::devicePixelRatio), so that it is drawn at the same logical size.
struct TRenderedText {
    QImage picture;
    QPoint offset;
};
TRenderedText RenderAntialiasedText(const QFont& font, const QColor& color, const QString& text, int level,
                                    qreal ratio = 1.0);

// A fully transparent picture of `size` that says it has `dpiX` x `dpiY` dots per inch, so that text
// painted into it is laid out as on such a device; null when it cannot be made.
QImage TransparentPicture(QSize size, int dpiX, int dpiY);

// `text` as DrawCanvasText draws it at (0, 0) on a device of `dpiX` x `dpiY` logical dots per inch,
// kept as a picture of its CanvasTextBounds and where that picture's top-left corner goes. Drawn
// unscaled at a whole-pixel place on such a device, the picture leaves the same pixels as drawing the
// text there, without measuring and laying out the text again.
TRenderedText RenderCanvasText(const QFont& font, const QColor& color, const QString& text, int dpiX,
                               int dpiY);

// Renders `text` as RenderAntialiasedText does, at the painter's density, with its top-left corner at (x, y).
void DrawAntialiasedText(QPainter& painter, const QFont& font, const QColor& color, int x, int y,
                         const QString& text, int level);
QRect AntialiasedTextBounds(const QFont& font, int x, int y, const QString& text);

} // namespace zjh
