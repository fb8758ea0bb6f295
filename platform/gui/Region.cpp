#include "platform/gui/Region.h"

#include <QRect>
#include <algorithm>
#include <vector>

namespace zjh {

QRegion RegionFromBlack(const QImage& image) {
    if (image.isNull()) return {};
    // A one-bit shape is read as it is; other formats through 32-bit pixels.
    const bool mono = image.format() == QImage::Format_Mono && image.colorCount() == 2;
    const QImage src = mono || image.format() == QImage::Format_RGB32 ||
                               image.format() == QImage::Format_ARGB32 ||
                               image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    const bool blackIndex[2] = {mono && (src.color(0) & 0x00FFFFFFU) == 0,
                                mono && (src.color(1) & 0x00FFFFFFU) == 0};
    std::vector<bool> black(static_cast<std::size_t>(src.width()));
    std::vector<QRect> rects;
    std::size_t bandStart = 0; // first rectangle of the previous row's band
    std::size_t bandEnd = 0;   // one past its last rectangle
    std::vector<QRect> row;
    for (int y = 0; y < src.height(); ++y) {
        row.clear();
        if (mono) {
            const uchar* bits = src.constScanLine(y);
            for (int x = 0; x < src.width(); ++x)
                black[static_cast<std::size_t>(x)] = blackIndex[(bits[x >> 3] >> (7 - (x & 7))) & 1];
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < src.width(); ++x)
                black[static_cast<std::size_t>(x)] = (line[x] & 0x00FFFFFFU) == 0;
        }
        for (int x = 0; x < src.width();) {
            if (!black[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < src.width() && black[static_cast<std::size_t>(x)])
                ++x;
            row.emplace_back(start, y, x - start, 1);
        }
        const bool sameAsAbove =
            !row.empty() && bandEnd - bandStart == row.size() && rects[bandStart].bottom() == y - 1 && [&] {
                for (std::size_t i = 0; i < row.size(); ++i)
                    if (rects[bandStart + i].left() != row[i].left() ||
                        rects[bandStart + i].right() != row[i].right())
                        return false;
                return true;
            }();
        if (sameAsAbove) {
            for (std::size_t i = bandStart; i < bandEnd; ++i)
                rects[i].setBottom(y);
        } else if (!row.empty()) {
            bandStart = rects.size();
            rects.insert(rects.end(), row.begin(), row.end());
            bandEnd = rects.size();
        }
    }
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QImage BlackShape(const QImage& image) {
    if (image.isNull()) return {};
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage shape(src.size(), QImage::Format_Mono);
    if (shape.isNull()) return {};
    shape.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* bits = shape.scanLine(y);
        std::fill(bits, bits + shape.bytesPerLine(), uchar{0});
        for (int x = 0; x < src.width(); ++x)
            if ((line[x] & 0x00FFFFFFU) != 0) bits[x >> 3] |= static_cast<uchar>(0x80U >> (x & 7));
    }
    return shape;
}

} // namespace zjh
