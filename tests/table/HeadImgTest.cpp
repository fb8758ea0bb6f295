/*
 * Checks that the head-picture manager loads numbered face files from a folder and packs them by
 * position, so a missing number shifts every later face down by one. Files that do not decode
 * still take a position, and any position without a picture gives a blank, transparent 16 x 16
 * face. Each test writes its pictures into a QTemporaryDir and passes that path with a trailing
 * slash.
 */
#include "table/THeadImgMng.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// Builds an opaque RGB32 picture of one colour, so later checks can compare single pixels against
// the colour given here.
QImage Solid(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST(HeadImg, MissingNumbersShiftTheFacesAfterThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(Solid(16, 16, qRgb(200, 0, 0)).save(dir.filePath("0.png")));
    ASSERT_TRUE(Solid(16, 16, qRgb(0, 200, 0)).save(dir.filePath("2.png")));
    const THeadImgMng heads(dir.path() + "/");
    ASSERT_EQ(heads.Count(), 2);
    EXPECT_EQ(heads.Face(0).pixel(5, 5), qRgb(200, 0, 0));
    EXPECT_EQ(heads.Face(1).pixel(5, 5), qRgb(0, 200, 0)) << "number 1 shows the face of file 2";
    // Face(2) is past Count() and Face(-1) is below zero; both give a transparent 16 x 16 picture
    // instead of failing.
    EXPECT_EQ(qAlpha(heads.Face(2).pixel(5, 5)), 0) << "number 2 draws no face";
    EXPECT_EQ(heads.Face(2).size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(heads.Face(-1).pixel(5, 5)), 0);
}

TEST(HeadImg, SqueezedToSixteenWithWhiteTransparent) {
    QTemporaryDir dir;
    // White on the left and blue on the right: squeezed from 64 x 32 to 16 x 16, columns 0..7 come
    // from white and 8..15 from blue.
    QImage wide = Solid(64, 32, qRgb(255, 255, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            wide.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(wide.save(dir.filePath("0.png")));
    // File 1 holds bytes that no image reader decodes.
    QFile junk(dir.filePath("1.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    ASSERT_TRUE(Solid(8, 8, qRgb(9, 9, 9)).save(dir.filePath("2.png")));
    const THeadImgMng heads(dir.path() + "/");
    ASSERT_EQ(heads.Count(), 3) << "an undecodable file still takes its position";
    const QImage face = heads.Face(0);
    EXPECT_EQ(qAlpha(face.pixel(2, 8)), 0) << "the white left half is transparent";
    EXPECT_EQ(face.pixel(13, 8), qRgb(0, 0, 255)) << "the right half squeezed into 8 columns";
    EXPECT_EQ(qAlpha(heads.Face(1).pixel(8, 8)), 0);
    EXPECT_EQ(heads.Face(2).pixel(8, 8), qRgb(9, 9, 9));

    // Drawing into a picture leaves it as it was where the face is white.
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(1, 1, 1));
    // GetFace draws over an existing picture, so the background (1, 1, 1) still shows where the
    // face is transparent.
    heads.GetFace(0, picture);
    EXPECT_EQ(picture.pixel(2, 8), qRgb(1, 1, 1));
    EXPECT_EQ(picture.pixel(13, 8), qRgb(0, 0, 255));
}

TEST(HeadImg, NoFaceFolder) {
    const THeadImgMng heads("/nonexistent/face/");
    EXPECT_EQ(heads.Count(), 0);
}

} // namespace
} // namespace zjh
