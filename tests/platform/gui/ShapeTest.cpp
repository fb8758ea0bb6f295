// Shapes from black pixels, the five-picture button, and the Song face substitution.
#include "platform/gui/Fonts.h"
#include "platform/gui/Region.h"
#include "platform/gui/SkinButton.h"

#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

namespace zjh {
namespace {

TEST(RegionFromBlack, PureBlackIsInsideWhateverItsAlpha) {
    QImage img(6, 4, QImage::Format_ARGB32);
    img.fill(qRgba(255, 255, 255, 255));
    // Row 0: a run x 1..2 (one pixel is transparent black, still inside); row 1 the same run;
    // row 2: two runs; row 3: a near-black pixel, outside.
    img.setPixel(1, 0, qRgba(0, 0, 0, 255));
    img.setPixel(2, 0, qRgba(0, 0, 0, 0));
    img.setPixel(1, 1, qRgba(0, 0, 0, 255));
    img.setPixel(2, 1, qRgba(0, 0, 0, 255));
    img.setPixel(0, 2, qRgba(0, 0, 0, 255));
    img.setPixel(5, 2, qRgba(0, 0, 0, 255));
    img.setPixel(3, 3, qRgba(0, 0, 1, 255));
    const QRegion r = RegionFromBlack(img);
    QRegion expected = QRegion(1, 0, 2, 2) + QRegion(0, 2, 1, 1) + QRegion(5, 2, 1, 1);
    EXPECT_EQ(r, expected);
    EXPECT_EQ(r.rectCount(), 3); // rows 0 and 1 share one band
    EXPECT_TRUE(RegionFromBlack(QImage()).isEmpty());
}

// A mask kept in one bit a pixel gives the same shape, also after painting it stretched the way a
// skin does (9 columns make a row end inside a byte).
TEST(RegionFromBlack, TheOneBitShapeKeepsEveryBlackPixelAndNoOther) {
    QImage img(9, 5, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    for (const QPoint p : {QPoint(0, 0), QPoint(8, 0), QPoint(3, 2), QPoint(4, 2), QPoint(8, 4)})
        img.setPixel(p, qRgb(0, 0, 0));
    img.setPixel(5, 2, qRgb(0, 0, 1)); // near black stays outside
    const QImage shape = BlackShape(img);
    ASSERT_EQ(shape.format(), QImage::Format_Mono);
    EXPECT_EQ(RegionFromBlack(shape), RegionFromBlack(img));

    QImage stretched(20, 11, QImage::Format_RGB32), fromColours(20, 11, QImage::Format_RGB32);
    for (auto [source, target] : {std::pair<const QImage*, QImage*>{&shape, &stretched},
                                  std::pair<const QImage*, QImage*>{&img, &fromColours}}) {
        QPainter p(target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(target->rect(), *source);
    }
    EXPECT_EQ(RegionFromBlack(stretched), RegionFromBlack(fromColours));
    EXPECT_TRUE(BlackShape(QImage()).isNull());
}

// Random shapes of awkward widths, read from colours and from one bit a pixel with either colour
// table order, against a pixel-by-pixel reading.
TEST(RegionFromBlack, MatchesAPixelByPixelReadingOfRandomShapes) {
    std::mt19937 random(7);
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(8, 5), QSize(63, 17), QSize(130, 40)}) {
        QImage colours(size, QImage::Format_RGB32);
        colours.fill(qRgb(255, 255, 255));
        // Blocks make runs and repeated rows; single pixels make the rest.
        for (int i = 0; i < 12; ++i) {
            const int x = static_cast<int>(random() % static_cast<unsigned>(size.width()));
            const int y = static_cast<int>(random() % static_cast<unsigned>(size.height()));
            const int w = 1 + static_cast<int>(random() % 20), h = 1 + static_cast<int>(random() % 6);
            QPainter(&colours).fillRect(x, y, w, h, i % 3 == 0 ? Qt::white : Qt::black);
        }
        // Compared as point sets: the same pixels may be split into rectangles differently.
        QRegion expected;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if ((colours.pixel(x, y) & 0x00FFFFFFU) == 0) expected += QRect(x, y, 1, 1);
        EXPECT_TRUE((RegionFromBlack(colours) ^ expected).isEmpty()) << size.width() << "x" << size.height();
        const QImage shape = BlackShape(colours);
        EXPECT_TRUE((RegionFromBlack(shape) ^ expected).isEmpty()) << size.width() << "x" << size.height();
        QImage inverted = shape;
        inverted.invertPixels();
        inverted.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        EXPECT_TRUE((RegionFromBlack(inverted) ^ expected).isEmpty()) << size.width() << "x" << size.height();
    }
}

TEST(SkinButton, ShowsThePictureOfItsStateAndTakesItsShapeFromTheMask) {
    SkinButton button;
    const auto solid = [](QRgb c) {
        QImage i(10, 8, QImage::Format_ARGB32_Premultiplied);
        i.fill(c);
        return i;
    };
    button.DefImage = solid(qRgb(1, 1, 1));
    button.DefActiveImage = solid(qRgb(2, 2, 2));
    button.DefDownImage = solid(qRgb(3, 3, 3));
    // No disabled picture: the normal one stands in.
    button.DefMask = solid(qRgb(255, 255, 255));
    QPainter(&button.DefMask).fillRect(0, 0, 5, 8, Qt::black);
    button.resize(10, 8);
    button.UpdateShape();

    EXPECT_EQ(button.CurrentImage().pixel(0, 0), qRgb(1, 1, 1));
    button.setDown(true);
    EXPECT_EQ(button.CurrentImage().pixel(0, 0), qRgb(3, 3, 3));
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentImage().pixel(0, 0), qRgb(1, 1, 1));
    button.setEnabled(true);
    EXPECT_EQ(button.mask(), QRegion(0, 0, 5, 8));

    // Clicks land only inside the shape.
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 4));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 4));
    EXPECT_EQ(clicks.count(), 1);

    // No mask at all: the whole rectangle.
    button.DefMask = QImage();
    button.UpdateShape();
    EXPECT_TRUE(button.mask().isEmpty());
}

TEST(Fonts, SongFaceNamesResolveToTheWindowsChineseFontWithItsGlyphs) {
    InstallFontSubstitutions();
    for (const QString& face : {kSongFace, QStringLiteral("SimSun")}) {
        QFont font(face);
        font.setPointSize(9);
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei")) << face.toStdString();
        const QRawFont raw = QRawFont::fromFont(font);
        for (const QChar c : QStringLiteral("诈金花等级：命运"))
            EXPECT_TRUE(raw.supportsCharacter(c)) << face.toStdString();
    }
}

} // namespace
} // namespace zjh
