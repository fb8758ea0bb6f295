// Small pictures read once and shared by every reader, read again when the file changes, never
// served for a file that is gone; large ones never kept.
#include "platform/gui/SharedPictures.h"
#include "platform/gui/Picture.h"

#include "tests/platform/gui/SolidPicture.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

using testing::SolidPicture;

TEST(SharedPictures, ASmallPictureIsReadOnceUntilItsFileChanges) {
    QTemporaryDir dir;
    const QString file = dir.filePath("strip.bmp");
    ASSERT_TRUE(SaveBmp(SolidPicture(20, 10, qRgb(1, 2, 3)), file));

    const QImage first = LoadPicture(file);
    const QImage again = LoadPicture(dir.path() + "/./strip.bmp");
    EXPECT_EQ(first.constBits(), again.constBits()) << "one decoded copy for every reader";
    // Read as colours it is another picture, kept on its own.
    EXPECT_NE(LoadPictureColours(file).constBits(), first.constBits());
    EXPECT_EQ(LoadPictureColours(file).constBits(), LoadPictureColours(file).constBits());

    // A reader painting into its copy gets its own; the kept one stays as read.
    QImage painted = LoadPicture(file);
    QPainter(&painted).fillRect(painted.rect(), Qt::white);
    EXPECT_EQ(LoadPicture(file).pixel(0, 0), qRgb(1, 2, 3));

    // Written again with a picture of the same size: read again.
    ASSERT_TRUE(SaveBmp(SolidPicture(20, 10, qRgb(200, 100, 50)), file));
    EXPECT_EQ(LoadPicture(file).pixel(5, 5), qRgb(200, 100, 50));
    EXPECT_EQ(first.pixel(5, 5), qRgb(1, 2, 3)) << "a copy handed out earlier keeps its pixels";

    // Gone: nothing is served from memory.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(LoadPicture(file).isNull());
    EXPECT_TRUE(LoadPictureColours(file).isNull());
}

TEST(SharedPictures, ALargePictureIsReadAfreshEachTime) {
    QTemporaryDir dir;
    const QString file = dir.filePath("back.bmp");
    // 400 x 200 at four bytes a pixel is over the limit.
    ASSERT_GT(qsizetype{400} * 200 * 4, SharedPictures::kMaxBytes);
    ASSERT_TRUE(SaveBmp(SolidPicture(400, 200, qRgb(9, 9, 9)), file));
    const QImage first = LoadPicture(file);
    EXPECT_NE(first.constBits(), LoadPicture(file).constBits());
    EXPECT_EQ(first, LoadPicture(file));
}

} // namespace
} // namespace zjh
