#include "skin/TsGdiFunc.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"
#include "platform/gui/Region.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <array>
#include <utility>

namespace zjh {
namespace {

QRect toQRect(const TsRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Both resizes start from the colour of the source's centre pixel; the centre of the result is
// never copied and keeps that colour.
void fillWithCentre(const QImage& source, QImage& dest) {
    if (dest.isNull()) return;
    const QColor centre =
        source.isNull() ? QColor(Qt::black) : source.pixelColor(source.width() / 2, source.height() / 2);
    dest.fill(centre);
}

} // namespace

void TsGdiFunc::CopyRect(const QImage& source, const TsRect& from, QImage& dest, const TsRect& to) {
    const QRect src = toQRect(from);
    const QRect dst = toQRect(to);
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
    if (source.isNull() || dest.isNull()) return;
    QPainter p(&dest);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(dst, source, src);
}

void TsGdiFunc::StretchMask(const QImage& s, QImage& d, int b) {
    fillWithCentre(s, d);
    const int sw = s.width(), sh = s.height(), dw = d.width(), dh = d.height();
    CopyRect(s, {0, 0, b, b}, d, {0, 0, b, b});
    CopyRect(s, {b, 0, sw - b, b}, d, {b, 0, dw - b, b});
    CopyRect(s, {sw - b, 0, sw, b}, d, {dw - b, 0, dw, b});
    CopyRect(s, {0, b, b, sh - b}, d, {0, b, b, dh - b});
    CopyRect(s, {sw - b, b, sw, sh - b}, d, {dw - b, b, dw, dh - b});
    CopyRect(s, {0, sh - b, b, sh}, d, {0, dh - b, b, dh});
    CopyRect(s, {b, sh - b, sw - b, sh}, d, {b, dh - b, dw - b, dh});
    CopyRect(s, {sw - b, sh - b, sw, sh}, d, {dw - b, dh - b, dw, dh});
}

QRegion TsGdiFunc::StretchedMaskRegion(const QImage& mask, QSize size, int b) {
    const int w = std::max(size.width(), 1), h = std::max(size.height(), 1);
    if (!mask.isNull() && mask.size() == QSize(w, h) && b >= 0 && w > 2 * b && h > 2 * b) {
        const QRect centre(b, b, w - 2 * b, h - 2 * b);
        QRegion shape = RegionFromBlack(mask) - centre;
        if ((mask.pixel(w / 2, h / 2) & 0x00FFFFFFU) == 0) shape += centre;
        return shape;
    }
    QImage stretched(w, h, QImage::Format_RGB32);
    StretchMask(mask, stretched, b);
    return RegionFromBlack(stretched);
}

namespace {

// The eight pieces of a resize around four corners, as (source, dest) rectangles; the centre is
// not among them.
std::array<std::pair<TsRect, TsRect>, 8> cornerPieces(QSize s, QSize d, const TsRect& r1, const TsRect& r2,
                                                      const TsRect& r3, const TsRect& r4) {
    const int sh = s.height(), dw = d.width(), dh = d.height();
    const int h1 = TsGdiFunc::RectHeight(r1), w2 = TsGdiFunc::RectWidth(r2), h3 = TsGdiFunc::RectHeight(r3);
    const int w4 = TsGdiFunc::RectWidth(r4), h4 = TsGdiFunc::RectHeight(r4);
    return {{{r1, r1},
             {{r1.Right, 0, r2.Left, h1}, {r1.Right, 0, dw - w2, h1}},
             {r2, {dw - w2, r2.Top, dw, r2.Bottom}},
             {{0, r1.Bottom, r1.Right, r3.Top}, {0, r1.Bottom, r1.Right, dh - h3}},
             {{r2.Left, r2.Bottom, r2.Right, r4.Top}, {dw - w2, r2.Bottom, dw, dh - h4}},
             {r3, {0, dh - h3, r3.Right, dh}},
             {{r3.Right, r3.Top, r4.Left, sh}, {r3.Right, dh - h3, dw - w4, dh}},
             {r4, {dw - w4, dh - h4, dw, dh}}}};
}

} // namespace

void TsGdiFunc::StretchByCorners(const QImage& s, QImage& d, const TsRect& r1, const TsRect& r2,
                                 const TsRect& r3, const TsRect& r4) {
    fillWithCentre(s, d);
    for (const auto& [from, to] : cornerPieces(s.size(), d.size(), r1, r2, r3, r4))
        CopyRect(s, from, d, to);
}

bool TsGdiFunc::StretchKeepsSource(QSize s, QSize size, const TsRect& r1, const TsRect& r2, const TsRect& r3,
                                   const TsRect& r4) {
    if (s != size || s.isEmpty()) return false;
    const QRect whole(QPoint(0, 0), s);
    QRegion copied;
    for (const auto& [from, to] : cornerPieces(s, size, r1, r2, r3, r4)) {
        const QRect src = toQRect(from), dst = toQRect(to);
        // CopyRect draws nothing for an empty or inverted rectangle.
        if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
        if (src != dst || !whole.contains(src)) return false;
        copied += dst;
    }
    // Whatever no piece covers keeps the centre colour.
    return copied == QRegion(whole);
}

QImage TsGdiFunc::StretchedPart(const QImage& s, QSize size, const TsRect& r1, const TsRect& r2,
                                const TsRect& r3, const TsRect& r4, const QRect& part) {
    const QRect area = part.intersected(QRect(QPoint(0, 0), size));
    if (area.isEmpty()) return {};
    QImage out(area.size(), s.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull()) return {};
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Painted in the whole resize's coordinates, shifted so that the part lands at the origin.
    p.translate(-area.topLeft());
    p.setClipRect(area);
    p.fillRect(area, s.isNull() ? QColor(Qt::black) : s.pixelColor(s.width() / 2, s.height() / 2));
    if (s.isNull()) return out;
    for (const auto& [from, to] : cornerPieces(s.size(), size, r1, r2, r3, r4)) {
        const QRect src = toQRect(from), dst = toQRect(to);
        if (src.width() > 0 && src.height() > 0 && dst.intersects(area)) p.drawImage(dst, s, src);
    }
    return out;
}

void TsGdiFunc::SplitButtonStrip(const QString& fileName, int n, QImage* p0, QImage* p1, QImage* p2,
                                 QImage* p3, QImage* p4) {
    if (n <= 0 || !QFileInfo::exists(fileName)) return;
    const QImage strip = LoadPicture(fileName);
    if (strip.isNull()) return;
    const int fw = strip.width() / n, fh = strip.height();
    if (fw <= 0) return;
    // Giving a picture a new size keeps what it held at its top-left corner, like resizing a bitmap.
    const auto resize = [&](QImage* target) {
        QImage sized(fw, fh, QImage::Format_ARGB32_Premultiplied);
        sized.fill(Qt::transparent);
        if (!target->isNull()) CopyRect(*target, {0, 0, fw, fh}, sized, {0, 0, fw, fh});
        *target = sized;
    };
    // Frames a short strip lacks come out transparent.
    const std::vector<QImage> cells = CutGrid(strip, QSize(fw, fh), std::max(n, 5), 1);
    const auto frame = [&](QImage* target, int index) {
        if (target && index < static_cast<int>(cells.size()))
            *target = cells[static_cast<std::size_t>(index)];
    };
    frame(p0, 0);
    frame(p1, 1);
    frame(p2, 2);
    if (p3) {
        if (n > 3)
            frame(p3, 3);
        else
            resize(p3);
    }
    if (p4) {
        // The fifth frame is the button's shape mask, judged by colour alone: read it without the
        // fourth byte, which would otherwise black out a strip saved with a zero alpha.
        const std::vector<QImage> masks =
            n == 5 ? CutGrid(LoadPictureColours(fileName), n, 1) : std::vector<QImage>{};
        if (masks.size() == 5)
            *p4 = masks[4];
        else
            resize(p4);
    }
}

} // namespace zjh
