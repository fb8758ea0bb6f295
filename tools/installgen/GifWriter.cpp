/*
 * Builds GIF89a and Windows icon files as byte arrays in memory. EncodeGif writes the header and a
 * fixed 256-entry palette from Palette, then a loop extension. For each frame it maps every pixel
 * to a palette index through Nearest and compresses the indices with PutImageData's LZW coder.
 * EncodeIco writes a directory entry per image with the running offset of its 32-bit bitmap, then
 * appends the bitmaps in the same order. Put16 and Put32 write every multi-byte number
 * little-endian, as both formats need.
 */
#include "GifWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace zjh::installgen {
namespace {

// The last palette index is kept for transparency, so the colour search only ever returns 0 to
// 254.
constexpr int kTransparent = 255;

void Put16(QByteArray& out, int v) {
    // The low byte goes first; for example, 300 becomes 0x2C then 0x01.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Indices 0..215: the colour cube; 216..254: greys; 255: transparent.
std::array<QRgb, 256> Palette() {
    std::array<QRgb, 256> pal{};
    for (int i = 0; i < 216; ++i)
        pal[i] = qRgb(51 * (i / 36), 51 * ((i / 6) % 6), 51 * (i % 6));
    for (int i = 216; i < 255; ++i) {
        // The greys run from (1 * 255 / 40) = 6 up to 248, falling between the cube's levels.
        const int g = (i - 215) * 255 / 40;
        pal[i] = qRgb(g, g, g);
    }
    pal[kTransparent] = qRgb(0, 0, 0);
    return pal;
}

int Nearest(QRgb c, const std::array<QRgb, 256>& pal) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    // Each channel is rounded to the nearest of six levels. For example, red 200 gives 225 / 51 =
    // 4, which is level 204.
    const int cube = 36 * ((r + 25) / 51) + 6 * ((g + 25) / 51) + (b + 25) / 51;
    int best = cube;
    auto dist = [&](QRgb p) {
        const int dr = qRed(p) - r, dg = qGreen(p) - g, db = qBlue(p) - b;
        return dr * dr + dg * dg + db * db;
    };
    int bestDist = dist(pal[cube]);
    // For near-grey colours the 39 greys are tried too, and only a strictly closer grey replaces
    // the cube entry. For example, (120, 120, 120) is 972 away from cube grey 102 but only 3 away
    // from grey 234 (121).
    if (std::abs(r - g) < 24 && std::abs(g - b) < 24) {
        for (int i = 216; i < 255; ++i)
            if (const int d = dist(pal[i]); d < bestDist) {
                bestDist = d;
                best = i;
            }
    }
    return best;
}

// LZW data of one frame, as sub-blocks. A dictionary tree of at most 4096 codes; when it is full
// a clear code starts it afresh.
void PutImageData(QByteArray& out, const std::vector<std::uint8_t>& indices) {
    // The 256 indices need a minimum code size of 8, so code 256 is clear, 257 is end, new strings
    // start at 258, and codes never exceed 12 bits.
    constexpr int kMinCodeSize = 8, kClear = 1 << kMinCodeSize, kEnd = kClear + 1, kMaxCode = 4095;
    QByteArray bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    // Codes are packed into bytes starting at the lowest bit, and every full byte is moved out at
    // once.
    auto code = [&](int c, int width) {
        acc |= static_cast<std::uint32_t>(c) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.append(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    // tree[code][byte] holds the code for that string extended by one byte. Zero means no entry,
    // which works because no new string gets code 0.
    std::vector<std::array<std::uint16_t, 256>> tree(kMaxCode + 1);
    auto reset = [&] {
        for (auto& node : tree)
            node.fill(0);
    };
    reset();
    int codeSize = kMinCodeSize + 1, maxCode = kEnd, current = -1;
    code(kClear, codeSize);
    for (const std::uint8_t next : indices) {
        if (current < 0) {
            current = next;
        } else if (tree[static_cast<std::size_t>(current)][next] != 0) {
            current = tree[static_cast<std::size_t>(current)][next];
        } else {
            code(current, codeSize);
            tree[static_cast<std::size_t>(current)][next] = static_cast<std::uint16_t>(++maxCode);
            // The width grows once the newest code no longer fits. For example, code 512 raises it
            // from 9 to 10 bits.
            if (maxCode >= (1 << codeSize)) ++codeSize;
            // At code 4095 the table is full; a clear code at the current width restarts both the
            // table and the 9-bit width.
            if (maxCode == kMaxCode) {
                code(kClear, codeSize);
                reset();
                codeSize = kMinCodeSize + 1;
                maxCode = kEnd;
            }
            current = next;
        }
    }
    if (current >= 0) code(current, codeSize);
    // After the final clear the width is back to 9 bits, which is why the end code is written with
    // kMinCodeSize + 1.
    code(kClear, codeSize);
    code(kEnd, kMinCodeSize + 1);
    if (bits > 0) bytes.append(static_cast<char>(acc & 0xFF));
    out.append(static_cast<char>(kMinCodeSize));
    // The data is cut into sub-blocks of at most 255 bytes, each led by its length and the whole
    // ended by a zero byte.
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, bytes.size() - at);
        out.append(static_cast<char>(n));
        out.append(bytes.mid(at, n));
    }
    out.append('\0');
}

} // namespace

QByteArray EncodeGif(const std::vector<QImage>& frames, int delayCs) {
    // With no frames there is no size to write, so the result is empty.
    if (frames.empty()) return {};
    const int w = frames.front().width(), h = frames.front().height();
    const auto pal = Palette();
    QByteArray out("GIF89a");
    Put16(out, w);
    Put16(out, h);
    out.append(static_cast<char>(0xF7)); // global table of 256 colours
    // The background colour is the transparent index and the pixel aspect byte is 0.
    out.append(static_cast<char>(kTransparent));
    out.append('\0');
    for (const QRgb c : pal) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    Put16(out, 0);
    out.append('\0');
    for (const QImage& frame : frames) {
        // Converting to ARGB32 lets each scan line be read directly as QRgb values with straight
        // alpha.
        const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
        // Graphic control: restore to background after each frame, transparent index set.
        out.append("\x21\xF9\x04\x09", 4);
        Put16(out, delayCs);
        out.append(static_cast<char>(kTransparent));
        out.append('\0');
        // Each image descriptor covers the whole canvas at (0, 0) with no local colour table and
        // no interlacing.
        out.append(static_cast<char>(0x2C));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, w);
        Put16(out, h);
        out.append('\0');
        std::vector<std::uint8_t> indices;
        indices.reserve(static_cast<std::size_t>(w) * h);
        // Every frame is read with the first frame's width and height.
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices.push_back(
                    static_cast<std::uint8_t>(qAlpha(line[x]) < 128 ? kTransparent : Nearest(line[x], pal)));
        }
        PutImageData(out, indices);
    }
    // 0x3B is the GIF trailer that ends the file.
    out.append(static_cast<char>(0x3B));
    return out;
}

QByteArray EncodeIco(const std::vector<QImage>& images) {
    QByteArray dir, data;
    Put16(dir, 0);
    Put16(dir, 1);
    Put16(dir, static_cast<int>(images.size()));
    // Bitmaps start after the 6-byte header and 16 bytes per entry; with three images the first
    // one is at 54.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const QImage& image : images) {
        const QImage img = image.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width(), h = img.height();
        // Mask rows are padded to whole 32-bit words; a width of 16 gives 4 bytes and 48 gives 8.
        const int maskStride = ((w + 31) / 32) * 4;
        QByteArray dib;
        Put32(dib, 40);
        Put32(dib, static_cast<std::uint32_t>(w));
        // The height is doubled because the icon bitmap counts both the colour rows and the mask
        // rows.
        Put32(dib, static_cast<std::uint32_t>(2 * h));
        Put16(dib, 1);
        Put16(dib, 32);
        Put32(dib, 0);
        // For 16 x 16 this size is 1024 colour bytes plus 64 mask bytes, 1088 in all.
        Put32(dib, static_cast<std::uint32_t>(w * h * 4 + maskStride * h));
        for (int i = 0; i < 4; ++i)
            Put32(dib, 0);
        // Rows are written from the bottom up, each pixel in blue, green, red, alpha order.
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                dib.append(static_cast<char>(qBlue(line[x])));
                dib.append(static_cast<char>(qGreen(line[x])));
                dib.append(static_cast<char>(qRed(line[x])));
                dib.append(static_cast<char>(qAlpha(line[x])));
            }
        }
        // The AND mask: every pixel drawn, the alpha byte decides.
        dib.append(QByteArray(maskStride * h, '\0'));
        // A directory byte can't hold 256, so that size is stored as 0.
        dir.append(static_cast<char>(w >= 256 ? 0 : w));
        dir.append(static_cast<char>(h >= 256 ? 0 : h));
        dir.append('\0');
        dir.append('\0');
        Put16(dir, 1);
        Put16(dir, 32);
        Put32(dir, static_cast<std::uint32_t>(dib.size()));
        Put32(dir, offset);
        offset += static_cast<std::uint32_t>(dib.size());
        data.append(dib);
    }
    // The directory comes first because the offsets were counted from the start of the file.
    return dir + data;
}

} // namespace zjh::installgen
