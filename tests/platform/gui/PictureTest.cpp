// Picture files: our BMP decoding keeps the alpha byte of 32-bit files, 24-bit files are opaque,
// other formats go through Qt, and nothing a damaged file holds can crash or over-read.
#include "platform/gui/Picture.h"
#include "platform/gui/Region.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace zjh {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 3 x 2 picture with one pixel of each kind of alpha; 3 columns make 24-bit rows need padding.
QImage sample() {
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 255, 0, 128));
    img.setPixel(2, 0, qRgba(0, 0, 255, 0));
    img.setPixel(0, 1, qRgba(10, 20, 30, 255));
    img.setPixel(1, 1, qRgba(40, 50, 60, 255));
    img.setPixel(2, 1, qRgba(70, 80, 90, 255));
    return img;
}

void put32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A one-row 32-bit BMP with a V4-style header whose bit fields put alpha in the low byte (R G B A
// from high to low), holding `pixels` as stored words.
QByteArray bitFieldBmp(const std::vector<std::uint32_t>& pixels) {
    const int count = static_cast<int>(pixels.size());
    QByteArray v4(14 + 108 + 4 * count, '\0');
    v4[0] = 'B';
    v4[1] = 'M';
    put32(v4, 10, 14 + 108);
    put32(v4, 14, 108);
    put32(v4, 18, static_cast<std::uint32_t>(count));
    put32(v4, 22, 1);
    v4[26] = 1;
    v4[28] = 32;
    put32(v4, 30, 3);
    put32(v4, 54, 0xFF000000U);
    put32(v4, 58, 0x00FF0000U);
    put32(v4, 62, 0x0000FF00U);
    put32(v4, 66, 0x000000FFU);
    for (int i = 0; i < count; ++i)
        put32(v4, 122 + 4 * i, pixels[static_cast<std::size_t>(i)]);
    return v4;
}

// The same BMP file (54-byte header) with its `height` rows stored top-down.
QByteArray topDownBmp(const QByteArray& bytes, int height) {
    const int offset = 54;
    const int stride = static_cast<int>((bytes.size() - offset) / height);
    QByteArray topDown = bytes.left(offset);
    put32(topDown, 22, static_cast<std::uint32_t>(-height));
    for (int row = height - 1; row >= 0; --row)
        topDown += bytes.mid(offset + row * stride, stride);
    return topDown;
}

class PictureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
};

TEST_F(PictureTest, ThirtyTwoBitBmpKeepsAlphaAndTwentyFourBitIsOpaque) {
    ASSERT_TRUE(SaveBmp(sample(), path("a.bmp")));
    const QImage a = LoadPicture(path("a.bmp"));
    ASSERT_EQ(a.size(), QSize(3, 2));
    EXPECT_EQ(a.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(a.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(a.pixel(1, 0)), 128);
    EXPECT_EQ(qAlpha(a.pixel(2, 0)), 0);
    EXPECT_EQ(a.pixel(2, 1), qRgba(70, 80, 90, 255)); // bottom-up rows land the right way up

    ASSERT_TRUE(SaveBmp(sample().convertToFormat(QImage::Format_RGB32), path("o.bmp")));
    EXPECT_EQ(static_cast<std::uint8_t>(readAll(path("o.bmp"))[28]), 24);
    const QImage o = LoadPicture(path("o.bmp"));
    EXPECT_EQ(o.format(), QImage::Format_RGB32);
    EXPECT_EQ(o.pixel(1, 1), qRgb(40, 50, 60));
    EXPECT_EQ(qAlpha(o.pixel(2, 0)), 255);
}

TEST_F(PictureTest, TopDownAndBitFieldBmps) {
    ASSERT_TRUE(SaveBmp(sample(), path("a.bmp")));
    const QImage td = DecodeBmp(topDownBmp(readAll(path("a.bmp")), 2));
    ASSERT_FALSE(td.isNull());
    EXPECT_EQ(td.pixel(0, 0), qRgba(255, 0, 0, 255));

    const QByteArray v4 = bitFieldBmp({0x11223380U});
    const QImage bf = DecodeBmp(v4);
    ASSERT_FALSE(bf.isNull());
    const QRgb px = bf.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
    EXPECT_EQ(qAlpha(px), 0x80);
    EXPECT_NEAR(qRed(px), 0x11, 1);
    EXPECT_NEAR(qBlue(px), 0x33, 1);
}

// Large files are read a band of rows at a time: every row must land in its place, in both row
// orders and at both depths, whatever band the row falls in.
TEST_F(PictureTest, LargePicturesComeBackPixelForPixel) {
    QImage big(301, 257, QImage::Format_ARGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgba(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF, (x + y) % 2 ? 255 : 64));
    for (const bool alpha : {true, false}) {
        const QImage source = alpha ? big : big.convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(SaveBmp(source, path("big.bmp")));
        const QImage expected =
            source.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        EXPECT_EQ(LoadPicture(path("big.bmp")), expected) << "alpha " << alpha;

        // The same rows stored top-down.
        EXPECT_EQ(DecodeBmp(topDownBmp(readAll(path("big.bmp")), big.height())), expected)
            << "top-down, alpha " << alpha;
    }
}

TEST_F(PictureTest, PngAndOtherDepthsGoThroughQt) {
    QImage img = sample();
    ASSERT_TRUE(img.save(path("a.png"), "PNG"));
    const QImage png = LoadPicture(path("a.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(qAlpha(png.pixel(1, 0)), 128);
    QImage indexed = sample()
                         .convertToFormat(QImage::Format_RGB32)
                         .convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    ASSERT_TRUE(indexed.save(path("i.bmp"), "BMP"));
    const QImage i = LoadPicture(path("i.bmp"));
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(i.pixel(1, 1), qRgb(40, 50, 60));
}

TEST_F(PictureTest, MaskColoursIgnoreAlphaInBmpAndPng) {
    // Pixel (2, 0) is blue with alpha 0: a mask must still see blue, not black.
    ASSERT_TRUE(SaveBmp(sample(), path("a.bmp")));
    ASSERT_TRUE(sample().save(path("a.png"), "PNG"));
    for (const char* name : {"a.bmp", "a.png"}) {
        const QImage m = LoadPictureColours(path(name));
        ASSERT_EQ(m.size(), QSize(3, 2)) << name;
        EXPECT_EQ(m.format(), QImage::Format_RGB32) << name;
        EXPECT_EQ(m.pixel(2, 0), qRgb(0, 0, 255)) << name;
        EXPECT_EQ(m.pixel(1, 0), qRgb(0, 255, 0)) << name;
    }
    EXPECT_TRUE(LoadPictureColours(path("missing.bmp")).isNull());
    EXPECT_TRUE(LoadPictureColours(write("bad.bmp", "BM\x36")).isNull());
}

// A mask read straight to its one-bit shape is the shape of its colours: at both depths, in both
// row orders, with bit fields, through Qt for other formats; a damaged file is no shape.
TEST_F(PictureTest, AShapeReadStraightFromTheFileIsTheShapeOfItsColours) {
    std::mt19937 random(3);
    QImage mask(301, 37, QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const int kind = static_cast<int>(random() % 4);
            // Black with any alpha, near black, or a colour.
            mask.setPixel(x, y,
                          kind == 0   ? qRgba(0, 0, 0, static_cast<int>(random() % 256))
                          : kind == 1 ? qRgba(0, 0, 1, 255)
                          : kind == 2 ? qRgba(1, 0, 0, 0)
                                      : qRgba(200, 100, 50, 255));
        }
    int n = 0;
    const auto check = [&](const QString& file, const char* what) {
        const QImage shape = LoadShape(file);
        ASSERT_EQ(shape.format(), QImage::Format_Mono) << what;
        EXPECT_EQ(shape, BlackShape(LoadPictureColours(file))) << what;
        ++n;
    };
    for (const bool alpha : {true, false}) {
        const QString file = path(alpha ? "m32.bmp" : "m24.bmp");
        ASSERT_TRUE(SaveBmp(alpha ? mask : mask.convertToFormat(QImage::Format_RGB32), file));
        check(file, alpha ? "32 bits" : "24 bits");
        const QByteArray bytes = readAll(file);
        check(write(alpha ? "td32.bmp" : "td24.bmp", topDownBmp(bytes, mask.height())), "top-down");
        EXPECT_TRUE(
            LoadShape(write(alpha ? "cut32.bmp" : "cut24.bmp", bytes.left(bytes.size() - 10))).isNull());
    }
    ASSERT_TRUE(mask.save(path("m.png"), "PNG"));
    check(path("m.png"), "PNG");
    // Bit fields with alpha in the low byte: alpha alone is black, the lowest blue bit is not.
    const QByteArray v4 = bitFieldBmp({0x000000FFU, 0x00000100U});
    check(write("bf.bmp", v4), "bit fields");
    EXPECT_EQ(LoadShape(path("bf.bmp")).pixelIndex(0, 0), 0);
    EXPECT_EQ(LoadShape(path("bf.bmp")).pixelIndex(1, 0), 1);
    EXPECT_EQ(n, 6);
    EXPECT_TRUE(LoadShape(path("missing.bmp")).isNull());
}

TEST_F(PictureTest, MissingEmptyAndDamagedFilesAreNull) {
    EXPECT_TRUE(LoadPicture(path("missing.bmp")).isNull());
    EXPECT_TRUE(LoadPicture(write("empty.bmp", {})).isNull());
    EXPECT_TRUE(LoadPicture(write("text.png", "not a picture")).isNull());

    ASSERT_TRUE(SaveBmp(sample(), path("a.bmp")));
    const QByteArray good = readAll(path("a.bmp"));
    struct Case {
        const char* what;
        int at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"zero width", 18, 0},
        {"huge width", 18, 0x7FFFFFFF},
        {"huge height", 22, 0x40000000},
        {"lowest height", 22, 0x80000000},
        {"offset past end", 10, 0xFFFFFFF0},
        {"header size huge", 14, 0xFFFFFF00},
        {"rle compression", 30, 1},
    };
    for (const Case& c : cases) {
        QByteArray bad = good;
        put32(bad, c.at, c.value);
        EXPECT_TRUE(DecodeBmp(bad).isNull()) << c.what;
        EXPECT_TRUE(LoadPicture(write("bad.bmp", bad)).isNull()) << c.what;
        EXPECT_FALSE(PictureReadable(path("bad.bmp"))) << c.what;
    }
    EXPECT_TRUE(PictureReadable(path("a.bmp")));
    EXPECT_FALSE(PictureReadable(path("missing.bmp")));
    EXPECT_FALSE(PictureReadable(path("empty.bmp")));
    EXPECT_FALSE(PictureReadable(path("text.png")));
    // A file cut anywhere in its rows is refused without being decoded.
    EXPECT_FALSE(PictureReadable(write("cut.bmp", good.left(good.size() - 1))));
    // Every truncation of a valid file is refused, not read past its end.
    for (int n = 0; n < good.size(); ++n)
        EXPECT_TRUE(DecodeBmp(good.left(n)).isNull()) << n;

    QImage png = sample();
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    EXPECT_TRUE(LoadPicture(write("cut.png", pngBytes.left(pngBytes.size() / 2))).isNull());
}

TEST_F(PictureTest, RandomDamageNeverCrashes) {
    QImage big(17, 9, QImage::Format_ARGB32);
    big.fill(qRgba(1, 2, 3, 4));
    ASSERT_TRUE(SaveBmp(big, path("b.bmp")));
    const QByteArray good = readAll(path("b.bmp"));
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i)
            bad[static_cast<qsizetype>(rng() % 60)] = static_cast<char>(rng());
        // Whatever decodes must have been backed by bytes of the file: at least 3 per pixel. The
        // check without decoding must agree with the decoder.
        const QImage img = DecodeBmp(bad);
        if (round % 50 == 0) {
            EXPECT_EQ(PictureReadable(write("r.bmp", bad)), !img.isNull()) << round;
        }
        if (!img.isNull()) {
            EXPECT_LE(std::int64_t{img.width()} * img.height() * 3, bad.size());
        }
    }
}

} // namespace
} // namespace zjh
