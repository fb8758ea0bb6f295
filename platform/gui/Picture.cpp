#include "platform/gui/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace zjh {
namespace {

// Pictures larger than this are refused rather than allocated: no skin picture comes near it,
// and a corrupt header must not make us reserve gigabytes.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr int kMaxSide = 32767;

std::uint32_t u32(const QByteArray& b, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
std::uint16_t u16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      (static_cast<std::uint8_t>(b[at + 1]) << 8));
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
};

bool isBmp(const QByteArray& b) {
    return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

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

QByteArray readPictureFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (file.size() > 512LL * 1024 * 1024) return {};
    return file.readAll();
}

bool decodesAsBmp(const QByteArray& bytes) {
    if (!isBmp(bytes) || bytes.size() < 30) return false;
    const int bpp = u16(bytes, 28);
    return bpp == 24 || bpp == 32;
}

QImage decodeBmp(const QByteArray& b, bool keepAlpha) {
    constexpr qsizetype kFileHeader = 14;
    if (!isBmp(b) || b.size() < kFileHeader + 40) return {};
    const std::uint32_t dataOffset = u32(b, 10);
    const std::uint32_t infoSize = u32(b, 14);
    if (infoSize < 40 || kFileHeader + std::int64_t{infoSize} > b.size()) return {};
    const auto width = static_cast<std::int32_t>(u32(b, 18));
    const auto rawHeight = static_cast<std::int32_t>(u32(b, 22));
    const int bpp = u16(b, 28);
    const std::uint32_t compression = u32(b, 30);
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
        const qsizetype at = kFileHeader + 40;
        const int count = (compression == kAlphaBitFields || infoSize >= 56) ? 4 : 3;
        if (at + 4 * count > b.size()) return {};
        for (int i = 0; i < count; ++i)
            masks[i] = u32(b, at + 4 * i);
        if (count == 3) masks[3] = 0;
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]),
        alpha(bpp == 32 && keepAlpha ? masks[3] : 0);

    const std::int64_t stride = ((std::int64_t{width} * bpp + 31) / 32) * 4;
    if (dataOffset < kFileHeader + infoSize || dataOffset + stride * height > b.size()) return {};

    QImage image(width, height, bpp == 32 && alpha.bits > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.constData()) + dataOffset;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + stride * (topDown ? y : height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bpp == 24) {
                const std::uint8_t* p = row + 3 * x;
                out[x] = qRgb(p[2], p[1], p[0]);
            } else {
                std::uint32_t px = 0;
                std::memcpy(&px, row + 4 * x, 4);
                px = qFromLittleEndian(px);
                out[x] = qRgba(red.read(px, 0), green.read(px, 0), blue.read(px, 0), alpha.read(px, 255));
            }
        }
    }
    return normalise(image);
}

} // namespace

QImage DecodeBmp(const QByteArray& b) {
    return decodeBmp(b, true);
}

QImage LoadPicture(const QString& fileName) {
    const QByteArray bytes = readPictureFile(fileName);
    if (decodesAsBmp(bytes)) return DecodeBmp(bytes);
    return normalise(readWithQt(bytes));
}

QImage LoadPictureColours(const QString& fileName) {
    const QByteArray bytes = readPictureFile(fileName);
    if (decodesAsBmp(bytes)) return decodeBmp(bytes, false);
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
