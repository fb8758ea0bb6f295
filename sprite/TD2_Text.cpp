#include "sprite/TD2_Text.h"

#include "platform/gui/PixelRatio.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zjh {
namespace {

// A paint device at 96 dpi for measuring.
const QImage& metricsDevice() {
    static const QImage device = [] {
        QImage d(1, 1, QImage::Format_ARGB32_Premultiplied);
        d.setDotsPerMeterX(kDotsPerMeter96);
        d.setDotsPerMeterY(kDotsPerMeter96);
        return d;
    }();
    return device;
}

QFont crisp(QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Room around the supersampled text for glyphs that overhang their advance.
constexpr int kPad = 2;

} // namespace

QSize MeasureText(const QFont& font, const QString& text) {
    const QFontMetrics fm(font, &metricsDevice());
    return {fm.horizontalAdvance(text), fm.height()};
}

void DrawCanvasText(QPainter& painter, const QFont& font, const QColor& color, int x, int y,
                    const QString& text) {
    QFont f = crisp(font);
    const QFontMetrics fm(f, &metricsDevice());
    // Text is measured at 96 dpi; a screen of another density must not draw it larger or smaller.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    if (dpi > 0 && dpi != 96 && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
    painter.setFont(f);
    painter.setPen(color);
    painter.drawText(x, y + fm.ascent(), text);
}

QRect CanvasTextBounds(const QFont& font, int x, int y, const QString& text) {
    const QFontMetrics fm(crisp(font), &metricsDevice());
    const QRect ink = fm.boundingRect(text).translated(x, y + fm.ascent());
    return ink.united(QRect(x, y, fm.horizontalAdvance(text), fm.height())).adjusted(-1, -1, 1, 1);
}

QImage TransparentPicture(QSize size, int dpiX, int dpiY) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return picture;
    constexpr double kInchesPerMeter = 1 / 0.0254;
    picture.setDotsPerMeterX(static_cast<int>(std::lround(dpiX * kInchesPerMeter)));
    picture.setDotsPerMeterY(static_cast<int>(std::lround(dpiY * kInchesPerMeter)));
    picture.fill(Qt::transparent);
    return picture;
}

TRenderedText RenderCanvasText(const QFont& font, const QColor& color, const QString& text, int dpiX,
                               int dpiY) {
    const QRect bounds = CanvasTextBounds(font, 0, 0, text);
    if (bounds.isEmpty() || dpiX <= 0 || dpiY <= 0) return {};
    QImage picture = TransparentPicture(bounds.size(), dpiX, dpiY);
    if (picture.isNull()) return {};
    {
        QPainter p(&picture);
        DrawCanvasText(p, font, color, -bounds.left(), -bounds.top(), text);
    }
    return {picture, bounds.topLeft()};
}

QRect AntialiasedTextBounds(const QFont& font, int x, int y, const QString& text) {
    const QSize size = MeasureText(font, text);
    const QFontMetrics fm(font, &metricsDevice());
    const QRect ink = fm.boundingRect(text);
    const int left = std::min(0, ink.left()) - kPad;
    const int right = std::max(size.width(), ink.right() + 1) + kPad;
    return {x + left, y - kPad, right - left, size.height() + 2 * kPad};
}

TRenderedText RenderAntialiasedText(const QFont& font, const QColor& color, const QString& text, int level,
                                    qreal ratio) {
    level = std::clamp(level, 0, 4);
    int k = 1 << level;
    const QRect out = AntialiasedTextBounds(font, 0, 0, text);
    if (out.isEmpty()) return {};
    const bool scaled = Scaled(ratio);
    if (!scaled) ratio = 1.0;
    // A dense screen needs fewer samples a device pixel; the samples a logical pixel stay at most
    // those of the highest level, so that the sample picture stays as small as it can be at 1.
    while (k > 1 && k * ratio > 16)
        k /= 2;
    // The picture's own pixels: the logical bounds at the device's density.
    const QSize pixels = scaled ? QSize(static_cast<int>(std::ceil(out.width() * ratio)),
                                        static_cast<int>(std::ceil(out.height() * ratio)))
                                : out.size();

    // Draw the glyphs k times larger without anti-aliasing; their coverage of each k x k block is
    // the alpha of one output pixel.
    QFont big = crisp(font);
    big.setPointSizeF((font.pointSizeF() > 0 ? font.pointSizeF() : 9.0) * k * ratio);
    // Only the coverage counts: one byte a sample keeps the large sample picture a quarter the size.
    QImage sample(pixels.width() * k, pixels.height() * k, QImage::Format_Alpha8);
    if (sample.isNull()) return {};
    sample.setDotsPerMeterX(kDotsPerMeter96);
    sample.setDotsPerMeterY(kDotsPerMeter96);
    sample.fill(Qt::transparent);
    {
        QPainter sp(&sample);
        sp.setFont(big);
        sp.setPen(Qt::white);
        const QFontMetrics fm(big, &sample);
        sp.drawText(QPointF(-out.left() * k * ratio, -out.top() * k * ratio + fm.ascent()), text);
    }

    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = color.rgb();
    const int area = k * k;
    for (int oy = 0; oy < pixels.height(); ++oy) {
        auto* dst = reinterpret_cast<QRgb*>(result.scanLine(oy));
        for (int ox = 0; ox < pixels.width(); ++ox) {
            int sum = 0;
            for (int sy = 0; sy < k; ++sy) {
                const uchar* src = sample.constScanLine(oy * k + sy) + ox * k;
                for (int sx = 0; sx < k; ++sx)
                    sum += src[sx];
            }
            const int a = (sum + area / 2) / area;
            dst[ox] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a));
        }
    }
    if (scaled) result.setDevicePixelRatio(ratio);
    return {result, out.topLeft()};
}

void DrawAntialiasedText(QPainter& painter, const QFont& font, const QColor& color, int x, int y,
                         const QString& text, int level) {
    const TRenderedText rendered = RenderAntialiasedText(font, color, text, level, PaintRatio(painter));
    if (!rendered.picture.isNull()) painter.drawImage(QPoint(x, y) + rendered.offset, rendered.picture);
}

} // namespace zjh
