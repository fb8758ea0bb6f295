/*
 * Turns a picture's pure black pixels into a QRegion and makes one-bit shapes of pictures.
 * RegionFromBlack reads each row into one byte per pixel, cuts it into runs of black, and merges
 * rows whose runs match exactly into taller rectangles. BlackShape writes a Format_Mono picture
 * with colour index 0 for black and 1 for every other colour, the form RegionFromBlack reads
 * directly.
 */
#include "platform/gui/Region.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zjh {

namespace {

// Each byte of a one-bit row spread over eight bytes of 0 or 1, most significant bit first.
struct SpreadBits {
    std::array<std::array<std::uint8_t, 8>, 256> bytes{};
    constexpr SpreadBits() {
        for (int v = 0; v < 256; ++v)
            for (int bit = 0; bit < 8; ++bit)
                bytes[static_cast<std::size_t>(v)][static_cast<std::size_t>(bit)] =
                    static_cast<std::uint8_t>((v >> (7 - bit)) & 1);
    }
};
// Built at compile time; a row byte then expands into eight pixel flags with one copy.
constexpr SpreadBits kSpread;

} // namespace

QRegion RegionFromBlack(const QImage& image) {
    if (image.isNull()) return {};
    // A one-bit shape is read as it is; other formats through 32-bit pixels.
    const bool mono = image.format() == QImage::Format_Mono && image.colorCount() == 2;
    const QImage src = mono || image.format() == QImage::Format_RGB32 ||
                               image.format() == QImage::Format_ARGB32 ||
                               image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    // Which colour table indices are black; alpha is masked off.
    const bool black0 = mono && (src.color(0) & 0x00FFFFFFU) == 0;
    const bool black1 = mono && (src.color(1) & 0x00FFFFFFU) == 0;
    const int width = src.width(), height = src.height();
    const auto columns = static_cast<std::size_t>(width);
    // One byte a pixel, 1 for black, with room for a whole last byte of bits.
    std::vector<std::uint8_t> black(columns + 8);
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs, bandRuns; // [start, end) of this row and of the band above
    std::size_t bandStart = 0;                       // first rectangle of the band above
    bool bandOpen = false;                           // the row above had runs
    for (int y = 0; y < height; ++y) {
        if (mono) {
            const uchar* bits = src.constScanLine(y);
            // Both indices black or both coloured: the whole row is one value, whatever its bits.
            if (black0 == black1) {
                std::fill(black.begin(), black.end(), std::uint8_t{black0});
            } else {
                // Whole bytes are copied, so a width of 10 writes 16 flags; the eight spare
                // entries of `black` take the overflow, and flags past `columns` are never read.
                for (std::size_t byte = 0; byte * 8 < columns; ++byte) {
                    const uchar v = black1 ? bits[byte] : static_cast<uchar>(~bits[byte]);
                    std::memcpy(black.data() + byte * 8, kSpread.bytes[v].data(), 8);
                }
            }
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            // Alpha is ignored, so a fully transparent premultiplied pixel (all zero) counts as
            // black.
            for (std::size_t x = 0; x < columns; ++x)
                black[x] = (line[x] & 0x00FFFFFFU) == 0;
        }
        runs.clear();
        const std::uint8_t* row = black.data();
        for (std::size_t x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const std::size_t start = x;
            while (x < columns && row[x])
                ++x;
            runs.emplace_back(static_cast<int>(start), static_cast<int>(x));
        }
        // A row whose runs equal the band's runs stretches that band's rectangles. For example,
        // rows 0 and 1 each with run [2,5) give the single rectangle (2,0,3,2). A row with no
        // black closes the band, so an identical row below it starts a new one.
        if (runs.empty()) {
            bandOpen = false;
        } else if (bandOpen && runs == bandRuns) {
            for (std::size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
        } else {
            bandStart = rects.size();
            for (const auto& [from, to] : runs)
                rects.emplace_back(from, y, to - from, 1);
            bandRuns.swap(runs);
            bandOpen = true;
        }
    }
    QRegion region;
    // Rectangles come out ordered by top row, then by x, and never overlap.
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QImage BlackShape(const QImage& image) {
    if (image.isNull()) return {};
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage shape(src.size(), QImage::Format_Mono);
    if (shape.isNull()) return {};
    shape.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int width = src.width(), height = src.height();
    const auto lineBytes = static_cast<std::size_t>(shape.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* bits = shape.scanLine(y);
        // Bits are only set with OR, so each line, padding included, starts at zero.
        std::fill(bits, bits + lineBytes, uchar{0});
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0x00FFFFFFU) != 0) bits[x >> 3] |= static_cast<uchar>(0x80U >> (x & 7));
    }
    return shape;
}

} // namespace zjh
