/*
 * Builds the pictures' common pieces: blank images, fonts with fixed family names, suit outlines
 * fitted into a box, glossy button faces with outlined captions, and horizontal strips of frames.
 * The strip builders draw one frame per Look in enum order, each with DrawButtonFace and then
 * DrawOutlinedText, and hand the frames to Strip. TextButtonStrip can then flatten its strip with
 * KeyOut into an opaque picture. The drawing helpers save and restore the painter they are given,
 * so several can be called in turn on one painter.
 */
#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace zjh::installgen {

QImage NewImage(int width, int height, bool alpha) {
    // Alpha images use the premultiplied format; the fill is needed because a new QImage's pixels
    // are uninitialised.
    QImage img(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::black));
    return img;
}

namespace {
QFont MakeFont(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    // No hinting keeps glyph outlines off the pixel grid, so text shapes depend only on the
    // outline and the size.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
} // namespace

QFont HeiFont(int pixelSize, bool bold) {
    return MakeFont(QStringLiteral("WenQuanYi Micro Hei"), pixelSize, bold);
}
QFont SongFont(int pixelSize, bool bold) {
    return MakeFont(QStringLiteral("AR PL UMing CN"), pixelSize, bold);
}
QFont LatinFont(int pixelSize, bool bold, bool serif) {
    return MakeFont(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"), pixelSize, bold);
}

bool IsRed(Suit suit) {
    // Club and Spade fall through to false.
    return suit == Suit::Diamond || suit == Suit::Heart;
}

QPainterPath SuitPath(Suit suit, const QRectF& box) {
    // Each shape is drawn in a 100 x 100 unit square, then fitted into the box.
    QPainterPath path;
    switch (suit) {
    case Suit::Diamond:
        path.moveTo(50, 0);
        path.quadTo(68, 28, 88, 50);
        path.quadTo(68, 72, 50, 100);
        path.quadTo(32, 72, 12, 50);
        path.quadTo(32, 28, 50, 0);
        break;
    case Suit::Heart:
        path.moveTo(50, 100);
        path.cubicTo(30, 78, 0, 60, 2, 30);
        path.cubicTo(4, 6, 38, -2, 50, 22);
        path.cubicTo(62, -2, 96, 6, 98, 30);
        path.cubicTo(100, 60, 70, 78, 50, 100);
        break;
    case Suit::Spade:
        path.moveTo(50, 0);
        path.cubicTo(70, 24, 100, 40, 98, 62);
        path.cubicTo(96, 84, 66, 86, 54, 70);
        path.cubicTo(56, 84, 62, 94, 72, 100);
        path.lineTo(28, 100);
        path.cubicTo(38, 94, 44, 84, 46, 70);
        path.cubicTo(34, 86, 4, 84, 2, 62);
        path.cubicTo(0, 40, 30, 24, 50, 0);
        break;
    case Suit::Club:
        // Three overlapping circles, a rectangle and a stem; united() and simplified() merge the
        // overlaps into one outline, so the odd-even fill of overlapping subpaths leaves no holes.
        path.addEllipse(QPointF(50, 24), 23, 23);
        path.addEllipse(QPointF(25, 58), 23, 23);
        path.addEllipse(QPointF(75, 58), 23, 23);
        path.addRect(44, 36, 12, 30);
        {
            QPainterPath stem;
            stem.moveTo(46, 60);
            stem.cubicTo(44, 82, 38, 94, 28, 100);
            stem.lineTo(72, 100);
            stem.cubicTo(62, 94, 56, 82, 54, 60);
            stem.closeSubpath();
            path = path.united(stem);
        }
        path = path.simplified();
        break;
    }
    // Fits the 100-unit square into the largest centred square of the box, e.g. box (0, 0, 40,
    // 60): side 40, translate (0, 10), scale 0.4, so the shape spans x 0..40 and y 10..50.
    const qreal side = std::min(box.width(), box.height());
    QTransform t;
    t.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    t.scale(side / 100.0, side / 100.0);
    return t.map(path);
}

QColor TextColour(Look look) {
    return look == Look::Disabled ? QColor(200, 200, 200) : QColor(255, 255, 255);
}

void DrawButtonFace(QPainter& p, const QRectF& r, QColor base, Look look, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (look == Look::Disabled) {
        // Grey is averaged with 128, e.g. grey 40 gives 84, so disabled faces stay between 64 and
        // 191 whatever the base.
        const int g = qGray(base.rgb());
        base = QColor((g + 128) / 2, (g + 128) / 2, (g + 128) / 2);
    } else if (look == Look::Hover) {
        base = base.lighter(125);
    } else if (look == Look::Pressed) {
        base = base.darker(125);
    }
    // The half-pixel inset puts the 1-pixel rim on pixel centres, so it stays sharp.
    const QRectF outer = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // Dark rim, then the face inside it.
    p.setPen(QPen(base.darker(230), 1));
    p.setBrush(base.darker(160));
    p.drawRoundedRect(outer, radius, radius);
    const qreal sink = look == Look::Pressed ? 1.0 : 0.0;
    // The pressed look moves the face's top and bottom edges down by one pixel together.
    const QRectF face = outer.adjusted(1.5, 1.5 + sink, -1.5, -1.5 + sink);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (look == Look::Pressed) {
        g.setColorAt(0, base.darker(130));
        g.setColorAt(1, base.lighter(110));
    } else {
        g.setColorAt(0, base.lighter(150));
        // The jump between 0.48 and 0.52 makes the hard midline of the glossy look.
        g.setColorAt(0.48, base.lighter(108));
        g.setColorAt(0.52, base);
        g.setColorAt(1, base.darker(125));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The face sits 1.5 pixels inside the rim, so its corner radius shrinks by the same, clamped
    // at 0 for small radii.
    p.drawRoundedRect(face, std::max<qreal>(radius - 1.5, 0), std::max<qreal>(radius - 1.5, 0));
    if (look != Look::Pressed && look != Look::Disabled) {
        // A soft highlight along the upper half.
        const QRectF shine = face.adjusted(2, 1, -2, -face.height() / 2);
        QLinearGradient s(shine.topLeft(), shine.bottomLeft());
        s.setColorAt(0, QColor(255, 255, 255, 110));
        s.setColorAt(1, QColor(255, 255, 255, 10));
        p.setBrush(s);
        p.drawRoundedRect(shine, std::max<qreal>(radius - 3, 0), std::max<qreal>(radius - 3, 0));
    }
    p.restore();
}

void DrawOutlinedText(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& font,
                      QColor fill, QColor outline, qreal outlineWidth) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    // The laid-out box gives the left edge and the top; the baseline then lies one ascent below
    // that top.
    const QRectF bounds = p.fontMetrics().boundingRect(r.toRect(), flags, text);
    QPainterPath path;
    // Baseline from the laid-out box: ascent below its top.
    const qreal ascent = p.fontMetrics().ascent();
    const qreal width = p.fontMetrics().horizontalAdvance(text);
    qreal x = bounds.left();
    // Only horizontal centring is recomputed from the advance width; any other horizontal
    // alignment keeps the laid-out box's left edge.
    if (flags & Qt::AlignHCenter) x = r.center().x() - width / 2;
    path.addText(QPointF(x, bounds.top() + ascent), font, text);
    // The outline is stroked first and the fill drawn over it, so only the outer half of the
    // stroke shows, e.g. about 1.25 pixels for a width of 2.5.
    if (outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QImage Strip(const std::vector<QImage>& frames) {
    // No frames gives a null image.
    if (frames.empty()) return {};
    const QSize cell = frames.front().size();
    // Width is the cell width times the frame count, e.g. five 46 x 22 frames give 230 x 22.
    QImage out(cell.width() * static_cast<int>(frames.size()), cell.height(), frames.front().format());
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Source mode copies each frame's pixels, alpha included, instead of blending them over the
    // transparent fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (std::size_t i = 0; i < frames.size(); ++i)
        p.drawImage(static_cast<int>(i) * cell.width(), 0, frames[i]);
    return out;
}

QImage TextButtonStrip(int w, int h, int looks, QColor base, const QString& caption, int pixelSize,
                       bool alpha) {
    std::vector<QImage> frames;
    for (int i = 0; i < looks; ++i) {
        // The index becomes the look: 3 looks give Normal, Hover and Pressed; 4 add Disabled.
        const Look look = static_cast<Look>(i);
        QImage f = NewImage(w, h, true);
        QPainter p(&f);
        // Radius is half the height, capped at 9: h = 34 gives 9, h = 14 gives 7.
        DrawButtonFace(p, QRectF(0, 0, w, h), base, look, std::min(h / 2.0, 9.0));
        const qreal sink = look == Look::Pressed ? 1 : 0;
        DrawOutlinedText(p, QRectF(0, sink, w, h), Qt::AlignCenter, caption, HeiFont(pixelSize, true),
                         TextColour(look), base.darker(260), 2.5);
        p.end();
        frames.push_back(f);
    }
    QImage strip = Strip(frames);
    // With under and key the same colour, edge pixels blend onto it and uncovered ones become it,
    // so the background is one flat colour.
    if (!alpha) strip = KeyOut(strip, QColor(11, 80, 48), QColor(11, 80, 48));
    return strip;
}

QImage SkinButtonStrip(int w, int h, QColor base, const QString& glyph, int pixelSize) {
    std::vector<QImage> frames;
    // Half the height less one, capped at 6: both h = 20 and h = 22 give 6.
    const qreal radius = std::min(h / 2.0 - 1, 6.0);
    // The window behind these buttons is dark; the four looks are opaque over it.
    for (int i = 0; i < 4; ++i) {
        const Look look = static_cast<Look>(i);
        QImage f = NewImage(w, h, false);
        // Each frame is opaque and painted over the dark window colour, so no keying is needed.
        f.fill(QColor(24, 30, 38));
        QPainter p(&f);
        DrawButtonFace(p, QRectF(0, 0, w, h), base, look, radius);
        if (!glyph.isEmpty()) {
            const qreal sink = look == Look::Pressed ? 1 : 0;
            DrawOutlinedText(p, QRectF(0, sink, w, h), Qt::AlignCenter, glyph, HeiFont(pixelSize, true),
                             TextColour(look), base.darker(260), 2);
        }
        p.end();
        frames.push_back(f);
    }
    // The mask is white outside the rounded shape and black inside it, with the same radius as the
    // faces.
    QImage mask = NewImage(w, h, false);
    mask.fill(Qt::white);
    {
        QPainter p(&mask);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
        p.fillPath(shape, Qt::black);
    }
    frames.push_back(mask);
    return Strip(frames);
}

QImage KeyOut(const QImage& drawing, QColor under, QColor key) {
    // Straight, non-premultiplied ARGB lets the blend use the stored colour directly.
    const QImage src = drawing.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Pixels less than half covered (alpha 0..127) become the key colour.
            if (a < 128) {
                o[x] = key.rgb();
                continue;
            }
            // Blends with rounding, e.g. c = 200, u = 0, a = 128: (25600 + 127) / 255 = 100.
            const auto mix = [a](int c, int u) { return (c * a + u * (255 - a) + 127) / 255; };
            o[x] = qRgb(mix(qRed(in[x]), under.red()), mix(qGreen(in[x]), under.green()),
                        mix(qBlue(in[x]), under.blue()));
        }
    }
    return out;
}

} // namespace zjh::installgen
