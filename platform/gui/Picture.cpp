#include "platform/gui/Picture.h"

#include "platform/gui/PicturePreload.h"
#include "platform/gui/Region.h"
#include "platform/gui/SharedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace zjh {
namespace {

// Pictures larger than this are refused rather than allocated: no skin picture comes near it,
// and a corrupt header must not make us reserve gigabytes.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr int kMaxSide = 32767;

// Reads `length` bytes at `offset` of a picture into `out`; false when they are not all there.
using ByteSource = std::function<bool(std::int64_t offset, std::uint8_t* out, std::int64_t length)>;

// Large pictures are decoded a band of rows at a time, so a file is never held whole in memory.
constexpr std::int64_t kBandBytes = 64 * 1024;
// Everything the decoder reads of a header, bit-field masks included, lies within these bytes.
constexpr std::int64_t kHeaderBytes = 14 + 40 + 16;
constexpr std::int64_t kMaxFileBytes = 512LL * 1024 * 1024;

std::uint32_t u32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// Extracts a channel through its bit-field mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        while (((m >> shift) & 1U) == 0)
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1U) != 0)
            ++bits;
    }
    int read(std::uint32_t pixel, int absent) const {
        if (bits == 0) return absent;
        const std::uint32_t v = (pixel & mask) >> shift;
        const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFU : (1U << bits) - 1;
        return static_cast<int>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
    }
    // Eight bits at a byte boundary: the value needs no scaling.
    bool plainByte(int at) const { return bits == 8 && shift == at; }
};

// Anything Qt decodes for us (PNG, and BMP depths we do not handle ourselves).
QImage readWithQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide ||
                           std::int64_t{size.width()} * size.height() > kMaxPixels))
        return {};
    return reader.read();
}

QImage normalise(const QImage& image) {
    if (image.isNull()) return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// A 24- or 32-bit BMP, the kinds decodeBmp handles.
bool decodesAsBmp(const std::uint8_t* head, std::int64_t size) {
    if (size < 30 || head[0] != 'B' || head[1] != 'M') return false;
    const int bpp = u16(head + 28);
    return bpp == 24 || bpp == 32;
}

// What a BMP header says, once checked against the file's size.
struct BmpLayout {
    std::int32_t width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    std::uint32_t dataOffset = 0;
    std::int64_t stride = 0;
    std::array<std::uint32_t, 4> masks{};
};

// Reads and checks the header: nullopt unless every pixel row the header promises is there.
std::optional<BmpLayout> readBmpLayout(std::int64_t size, const ByteSource& read) {
    constexpr std::int64_t kFileHeader = 14;
    std::uint8_t head[kHeaderBytes] = {};
    if (size < kFileHeader + 40 || !read(0, head, std::min(size, kHeaderBytes))) return {};
    if (head[0] != 'B' || head[1] != 'M') return {};
    const std::uint32_t dataOffset = u32(head + 10);
    const std::uint32_t infoSize = u32(head + 14);
    if (infoSize < 40 || kFileHeader + std::int64_t{infoSize} > size) return {};
    const auto width = static_cast<std::int32_t>(u32(head + 18));
    const auto rawHeight = static_cast<std::int32_t>(u32(head + 22));
    const int bpp = u16(head + 28);
    const std::uint32_t compression = u32(head + 30);
    if (bpp != 24 && bpp != 32) return {};
    constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && !(bpp == 32 && (compression == kBitFields || compression == kAlphaBitFields)))
        return {};
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return {};
    const bool topDown = rawHeight < 0;
    const std::int32_t height = topDown ? -rawHeight : rawHeight;
    if (width > kMaxSide || height > kMaxSide || std::int64_t{width} * height > kMaxPixels) return {};

    // Default 32-bit layout is B, G, R, A in memory; bit fields follow the header (or sit inside a
    // V4/V5 header), and the alpha mask only exists from the V4 header on or with ALPHABITFIELDS.
    std::uint32_t masks[4] = {0x00FF0000U, 0x0000FF00U, 0x000000FFU, 0xFF000000U};
    if (bpp == 32 && compression != kRgb) {
        const std::int64_t at = kFileHeader + 40;
        const int count = (compression == kAlphaBitFields || infoSize >= 56) ? 4 : 3;
        if (at + 4 * count > size) return {};
        for (int i = 0; i < count; ++i)
            masks[i] = u32(head + at + 4 * i);
        if (count == 3) masks[3] = 0;
    }
    const std::int64_t stride = ((std::int64_t{width} * bpp + 31) / 32) * 4;
    if (dataOffset < kFileHeader + infoSize || dataOffset + stride * height > size) return {};
    return BmpLayout{
        width, height, topDown, bpp, dataOffset, stride, {masks[0], masks[1], masks[2], masks[3]}};
}

// Calls `row(y, bytes)` for every pixel row of the file, top row y = 0, reading a band of rows at
// a time. False when the file is cut short.
template <class Row> bool forEachBmpRow(const BmpLayout& layout, const ByteSource& read, Row row) {
    const std::int64_t stride = layout.stride;
    const std::int64_t bandRows = std::max<std::int64_t>(1, kBandBytes / stride);
    std::vector<std::uint8_t> band(
        static_cast<std::size_t>(std::min<std::int64_t>(bandRows, layout.height) * stride));
    for (std::int32_t first = 0; first < layout.height; first += static_cast<std::int32_t>(bandRows)) {
        const auto rows = static_cast<std::int32_t>(std::min<std::int64_t>(bandRows, layout.height - first));
        if (!read(layout.dataOffset + stride * first, band.data(), stride * rows)) return false;
        for (std::int32_t i = 0; i < rows; ++i)
            row(layout.topDown ? first + i : layout.height - 1 - (first + i), band.data() + stride * i);
    }
    return true;
}

// Decodes straight into the final format: RGB32 when opaque, premultiplied ARGB32 with alpha.
QImage decodeBmp(std::int64_t size, const ByteSource& read, bool keepAlpha) {
    const std::optional<BmpLayout> layout = readBmpLayout(size, read);
    if (!layout) return {};
    // Plain locals: the row lambda below captures them.
    const int width = layout->width, height = layout->height, bpp = layout->bpp;
    const auto& masks = layout->masks;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]),
        alpha(bpp == 32 && keepAlpha ? masks[3] : 0);
    const bool withAlpha = alpha.bits > 0;
    // The usual B, G, R(, A) bytes: a pixel read as a little-endian word is already a QRgb.
    const bool plain =
        red.plainByte(16) && green.plainByte(8) && blue.plainByte(0) && (!withAlpha || alpha.plainByte(24));

    QImage image(width, height, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return {};
    const bool whole = forEachBmpRow(*layout, read, [&](int y, const std::uint8_t* row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (bpp == 24) {
            for (int x = 0; x < width; ++x, row += 3)
                out[x] = qRgb(row[2], row[1], row[0]);
            return;
        }
        for (int x = 0; x < width; ++x, row += 4) {
            const std::uint32_t px = u32(row);
            if (plain)
                out[x] = withAlpha ? qPremultiply(px) : (px | 0xFF000000U);
            else
                out[x] = withAlpha ? qPremultiply(qRgba(red.read(px, 0), green.read(px, 0), blue.read(px, 0),
                                                        alpha.read(px, 255)))
                                   : qRgb(red.read(px, 0), green.read(px, 0), blue.read(px, 0));
        }
    });
    return whole ? image : QImage();
}

// Decodes a mask straight into its one-bit shape: a pixel whose colour (alpha ignored) is pure
// black stays black (0), any other becomes white (1), as BlackShape judges the colour picture.
QImage decodeBmpShape(std::int64_t size, const ByteSource& read) {
    const std::optional<BmpLayout> layout = readBmpLayout(size, read);
    if (!layout) return {};
    const int width = layout->width, bpp = layout->bpp;
    const Channel red(layout->masks[0]), green(layout->masks[1]), blue(layout->masks[2]);
    const bool plain = red.plainByte(16) && green.plainByte(8) && blue.plainByte(0);
    QImage shape(width, layout->height, QImage::Format_Mono);
    if (shape.isNull()) return {};
    shape.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const auto lineBytes = static_cast<std::size_t>(shape.bytesPerLine());
    const bool whole = forEachBmpRow(*layout, read, [&](int y, const std::uint8_t* row) {
        uchar* bits = shape.scanLine(y);
        std::fill(bits, bits + lineBytes, uchar{0});
        for (int x = 0; x < width; ++x, row += bpp / 8) {
            bool coloured = false;
            if (bpp == 24) {
                coloured = (row[0] | row[1] | row[2]) != 0;
            } else {
                const std::uint32_t px = u32(row);
                coloured = plain ? (px & 0x00FFFFFFU) != 0
                                 : (red.read(px, 0) | green.read(px, 0) | blue.read(px, 0)) != 0;
            }
            if (coloured) bits[x >> 3] |= static_cast<uchar>(0x80U >> (x & 7));
        }
    });
    return whole ? shape : QImage();
}

ByteSource memorySource(const QByteArray& bytes) {
    return [&bytes](std::int64_t offset, std::uint8_t* out, std::int64_t length) {
        if (offset < 0 || length < 0 || offset + length > bytes.size()) return false;
        std::memcpy(out, bytes.constData() + offset, static_cast<std::size_t>(length));
        return true;
    };
}

ByteSource fileSource(QFile& file) {
    return [&file](std::int64_t offset, std::uint8_t* out, std::int64_t length) {
        return file.seek(offset) && file.read(reinterpret_cast<char*>(out), length) == length;
    };
}

// Opens a picture file and tells whether it is a BMP we decode ourselves.
bool openPicture(QFile& file, bool& bmp) {
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return false;
    std::uint8_t head[30] = {};
    const std::int64_t got = file.read(reinterpret_cast<char*>(head), sizeof head);
    bmp = got == sizeof head && decodesAsBmp(head, file.size());
    return file.seek(0);
}

// Opens a picture file once and decodes it: a BMP we handle ourselves through `bmp(size, source)`,
// anything else through `other(bytes)`. Null when the file cannot be opened.
template <class Bmp, class Other> QImage readPicture(const QString& fileName, Bmp bmp, Other other) {
    QFile file(fileName);
    bool isBmp = false;
    if (!openPicture(file, isBmp)) return {};
    if (isBmp) return bmp(file.size(), fileSource(file));
    return other(file.readAll());
}

// The colours of a picture Qt decodes, every pixel opaque.
QImage coloursWithQt(const QByteArray& bytes) {
    // Straight (not premultiplied) colours keep what lies under a transparent pixel.
    QImage image = readWithQt(bytes);
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000U;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage DecodeBmp(const QByteArray& b) {
    return decodeBmp(b.size(), memorySource(b), true);
}

QImage LoadPicture(const QString& fileName) {
    if (std::optional<QImage> ready = PicturePreload::Take(fileName, PictureRead::Picture))
        return *std::move(ready);
    return SharedPictures::Get(fileName, PictureRead::Picture, [&] {
        return readPicture(
            fileName, [](std::int64_t size, const ByteSource& read) { return decodeBmp(size, read, true); },
            [](const QByteArray& bytes) { return normalise(readWithQt(bytes)); });
    });
}

bool PictureReadable(const QString& fileName) {
    QFile file(fileName);
    bool bmp = false;
    if (!openPicture(file, bmp)) return false;
    if (bmp) return readBmpLayout(file.size(), fileSource(file)).has_value();
    QImageReader reader(&file);
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           std::int64_t{size.width()} * size.height() <= kMaxPixels;
}

QImage LoadPictureColours(const QString& fileName) {
    if (std::optional<QImage> ready = PicturePreload::Take(fileName, PictureRead::Colours))
        return *std::move(ready);
    return SharedPictures::Get(fileName, PictureRead::Colours, [&] {
        return readPicture(
            fileName, [](std::int64_t size, const ByteSource& read) { return decodeBmp(size, read, false); },
            coloursWithQt);
    });
}

QImage LoadShape(const QString& fileName) {
    if (std::optional<QImage> ready = PicturePreload::Take(fileName, PictureRead::Shape))
        return *std::move(ready);
    return SharedPictures::Get(fileName, PictureRead::Shape, [&] {
        return readPicture(fileName, decodeBmpShape,
                           [](const QByteArray& bytes) { return BlackShape(coloursWithQt(bytes)); });
    });
}

bool SaveBmp(const QImage& image, const QString& fileName) {
    if (image.isNull()) return false;
    const bool withAlpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = src.width(), h = src.height(), bpp = withAlpha ? 32 : 24;
    const std::uint32_t stride = ((static_cast<std::uint32_t>(w) * bpp + 31) / 32) * 4;
    const std::uint32_t dataSize = stride * static_cast<std::uint32_t>(h);
    const std::uint32_t offset = 14 + 40;
    QByteArray out(static_cast<qsizetype>(offset + dataSize), '\0');
    auto put32 = [&](qsizetype at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](qsizetype at, std::uint16_t v) {
        out[at] = static_cast<char>(v & 0xFF);
        out[at + 1] = static_cast<char>(v >> 8);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, offset + dataSize);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    put16(26, 1);
    put16(28, static_cast<std::uint16_t>(bpp));
    put32(34, dataSize);
    put32(38, 3780);
    put32(42, 3780);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(h - 1 - y));
        char* row = out.data() + offset + static_cast<qsizetype>(stride) * y;
        for (int x = 0; x < w; ++x) {
            char* p = row + x * (bpp / 8);
            p[0] = static_cast<char>(qBlue(in[x]));
            p[1] = static_cast<char>(qGreen(in[x]));
            p[2] = static_cast<char>(qRed(in[x]));
            if (withAlpha) p[3] = static_cast<char>(qAlpha(in[x]));
        }
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(out) != out.size()) return false;
    return file.commit();
}

} // namespace zjh
