#include "skin/TsGdiFunc.h"

#include "platform/gui/Picture.h"
#include "platform/gui/Region.h"
#include "util/TsFunction.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace zjh {
namespace {

// A source whose every pixel has its own colour, so that any misplaced copy shows.
QImage numbered(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) % 256));
    return img;
}

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    return img;
}

TEST(TsGdiFunc, StretchMaskOfTheSameSizeKeepsBorderAndFillsInterior) {
    const QImage s = numbered(60, 50);
    QImage d = blank(60, 50);
    TsGdiFunc::StretchMask(s, d, 20);
    const QRgb centre = s.pixel(30, 25);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool border = x < 20 || y < 20 || x >= 40 || y >= 30;
            ASSERT_EQ(d.pixel(x, y), border ? s.pixel(x, y) : centre) << x << "," << y;
        }
}

TEST(TsGdiFunc, StretchMaskLargerTargetKeepsCornersAndStretchesEdges) {
    const QImage s = numbered(60, 60);
    QImage d = blank(200, 120);
    TsGdiFunc::StretchMask(s, d, 20);
    EXPECT_EQ(d.pixel(5, 5), s.pixel(5, 5));
    EXPECT_EQ(d.pixel(199, 119), s.pixel(59, 59));
    EXPECT_EQ(d.pixel(185, 3), s.pixel(45, 3));
    EXPECT_EQ(d.pixel(100, 60), s.pixel(30, 30)); // interior: centre colour
    EXPECT_EQ(d.pixel(20, 0), s.pixel(20, 0));    // top edge begins at the border
}

// The shape found without painting at the mask's own size is the shape of the painted stretch, for
// masks in colour and in one bit, with a black or a white centre, and at other sizes too.
TEST(TsGdiFunc, TheStretchedMaskShapeIsTheShapeOfThePaintedStretch) {
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        QImage mask(61, 47, QImage::Format_RGB32);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                mask.setPixel(x, y, rng() % 3 == 0 ? qRgb(0, 0, 0) : qRgb(200, 0, rng() % 2));
        mask.setPixel(30, 23, round % 2 ? qRgb(0, 0, 0) : qRgb(9, 9, 9)); // the centre pixel
        const QImage source = round % 4 < 2 ? mask : BlackShape(mask);
        for (const QSize size : {mask.size(), QSize(90, 80), QSize(30, 20)}) {
            QImage painted(size, QImage::Format_RGB32);
            TsGdiFunc::StretchMask(source, painted, 20);
            EXPECT_EQ(TsGdiFunc::StretchedMaskRegion(source, size, 20), RegionFromBlack(painted))
                << round << " at " << size.width() << " x " << size.height();
        }
    }
}

TEST(TsGdiFunc, StretchByCornersKeepsCornerPiecesUnscaled) {
    const QImage s = numbered(100, 80);
    QImage d = blank(300, 200);
    const TsRect r1{0, 0, 30, 20}, r2{70, 0, 100, 25}, r3{0, 60, 35, 80}, r4{75, 55, 100, 80};
    TsGdiFunc::StretchByCorners(s, d, r1, r2, r3, r4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(d.pixel(x, y), s.pixel(x, y));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(d.pixel(270 + x, y), s.pixel(70 + x, y));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 35; ++x)
            ASSERT_EQ(d.pixel(x, 180 + y), s.pixel(x, 60 + y));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(d.pixel(275 + x, 175 + y), s.pixel(75 + x, 55 + y));
    EXPECT_EQ(d.pixel(150, 100), s.pixel(50, 40)); // nothing of the interior is shown
    EXPECT_EQ(d.pixel(150, 0), s.pixel(50, 0));    // the top strip stretches between r1 and r2
    EXPECT_EQ(d.pixel(0, 100), s.pixel(0, 40));    // the left strip between r1 and r3
}

// The resize is the source itself exactly when the pieces copy it in place and cover it all: four
// quarters at the source's own size; not at another size, nor with a centre left between pieces.
TEST(TsGdiFunc, TheResizeIsTheSourceOnlyWhenThePiecesCopyAllOfItInPlace) {
    const QImage s = numbered(100, 80);
    struct Case {
        QSize size;
        TsRect r1, r2, r3, r4;
        bool keeps;
    };
    const Case cases[] = {
        {{100, 80}, {0, 0, 50, 40}, {50, 0, 100, 40}, {0, 40, 50, 80}, {50, 40, 100, 80}, true},
        {{100, 80}, {0, 0, 30, 40}, {60, 0, 100, 40}, {0, 40, 30, 80}, {60, 40, 100, 80}, true},  // strips
                                                                                                  // between
        {{100, 80}, {0, 0, 30, 20}, {70, 0, 100, 25}, {0, 60, 35, 80}, {75, 55, 100, 80}, false}, // a centre
        {{120, 80}, {0, 0, 50, 40}, {50, 0, 100, 40}, {0, 40, 50, 80}, {50, 40, 100, 80}, false}, // wider
        {{100, 80}, {0, 0, 50, 40}, {50, 0, 100, 40}, {0, 40, 50, 80}, {50, 40, 110, 90}, false}, // past the
                                                                                                  // edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TsGdiFunc::StretchKeepsSource(s.size(), c.size, c.r1, c.r2, c.r3, c.r4), c.keeps)
            << c.size.width() << " " << c.r1.Right << "," << c.r4.Left;
        QImage d = blank(c.size.width(), c.size.height());
        TsGdiFunc::StretchByCorners(s, d, c.r1, c.r2, c.r3, c.r4);
        if (c.keeps) {
            EXPECT_EQ(d, s) << "the painted resize differs from the source";
        }
    }
}

// A part of the resize painted on its own holds the whole resize's pixels there, at a larger and
// at a smaller size, for parts across the corners, the edges and the centre, and cut at the border.
TEST(TsGdiFunc, AStretchedPartIsThatPartOfTheWholeResize) {
    const QImage s = numbered(100, 80);
    const TsRect r1{0, 0, 30, 20}, r2{70, 0, 100, 25}, r3{0, 60, 35, 80}, r4{75, 55, 100, 80};
    for (const QSize size : {QSize(300, 200), QSize(90, 70)}) {
        QImage whole = blank(size.width(), size.height());
        TsGdiFunc::StretchByCorners(s, whole, r1, r2, r3, r4);
        for (const QRect part :
             {QRect(0, 0, size.width(), 26), QRect(size.width() - 7, 20, 5, size.height() - 20),
              QRect(25, 15, 40, 40), QRect(size.width() - 10, size.height() - 10, 30, 30)}) {
            const QImage got = TsGdiFunc::StretchedPart(s, size, r1, r2, r3, r4, part);
            const QRect area = part.intersected(whole.rect());
            ASSERT_EQ(got.size(), area.size());
            EXPECT_EQ(got, whole.copy(area)) << size.width() << ": part at " << part.x() << "," << part.y();
        }
        EXPECT_TRUE(TsGdiFunc::StretchedPart(s, size, r1, r2, r3, r4, QRect(size.width(), 0, 5, 5)).isNull());
    }
}

TEST(TsGdiFunc, SplitButtonStrip) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/strip.bmp";
    QImage strip(40, 7, QImage::Format_RGB32);
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x)
                strip.setPixel(i * 10 + x, y, qRgb(60 * i, 10, 20));
    ASSERT_TRUE(strip.save(file, "BMP"));

    QImage p0, p1, p2, p3, p4 = blank(3, 3);
    TsGdiFunc::SplitButtonStrip(file, 4, &p0, &p1, &p2, &p3, &p4);
    for (auto [img, i] : {std::pair{&p0, 0}, {&p1, 1}, {&p2, 2}, {&p3, 3}}) {
        EXPECT_EQ(img->size(), QSize(10, 7));
        EXPECT_EQ(img->pixel(9, 6), qRgb(60 * i, 10, 20));
    }
    EXPECT_EQ(p4.size(), QSize(10, 7)); // only its size changes
    EXPECT_EQ(p4.pixel(1, 1), QColor(Qt::magenta).rgb());

    QImage keep = blank(2, 2);
    TsGdiFunc::SplitButtonStrip(dir.path() + "/missing.bmp", 4, &keep, &keep, &keep);
    EXPECT_EQ(keep.size(), QSize(2, 2));
}

TEST(TsGdiFunc, TheMaskFrameOfAStripKeepsItsColoursWhateverItsAlpha) {
    // A 32-bit strip whose fourth byte is zero everywhere, as many tools write it: the pictures
    // are transparent, but the mask must still tell black from white.
    QTemporaryDir dir;
    const QString file = dir.path() + "/strip5.bmp";
    QImage strip(50, 4, QImage::Format_ARGB32);
    strip.fill(qRgba(255, 255, 255, 0));
    for (int y = 0; y < 4; ++y)
        strip.setPixel(40 + y, y, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(SaveBmp(strip, file));

    QImage p0, p1, p2, p3, p4;
    TsGdiFunc::SplitButtonStrip(file, 5, &p0, &p1, &p2, &p3, &p4);
    ASSERT_EQ(p4.size(), QSize(10, 4));
    EXPECT_EQ(qAlpha(p0.pixel(0, 0)), 0); // the pictures keep their alpha
    EXPECT_EQ(p4.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(p4.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(p4.pixel(3, 3), qRgb(0, 0, 0));
}

TEST(TsFunction, AppPathIsTheExecutablesFolderWithSlash) {
    const QString path = TsFunction::AppPath();
    ASSERT_TRUE(path.endsWith('/'));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(path, TsFunction::GetAppPath());
}

} // namespace
} // namespace zjh
