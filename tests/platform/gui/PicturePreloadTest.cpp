// Pictures read ahead on another thread: handed out by the ordinary loaders, the way they were
// asked for, to every caller alike, and only while the preload lives.
#include "platform/gui/PicturePreload.h"
#include "platform/gui/Picture.h"
#include "platform/gui/Region.h"

#include "tests/platform/gui/SolidPicture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace zjh {
namespace {

using testing::SolidPicture;

TEST(PicturePreload, LoadersHandOutWhatWasReadAheadAndReadEverythingElseThemselves) {
    QTemporaryDir dir;
    const QString big = dir.filePath("big.bmp"), mask = dir.filePath("mask.bmp"),
                  window = dir.filePath("window.bmp"), other = dir.filePath("o.bmp");
    ASSERT_TRUE(SaveBmp(SolidPicture(640, 480, qRgb(10, 20, 30)), big));
    QImage shape(8, 8, QImage::Format_ARGB32);
    shape.fill(qRgba(0, 0, 0, 0)); // black with no alpha: only the colours reader sees black
    ASSERT_TRUE(SaveBmp(shape, mask));
    ASSERT_TRUE(SaveBmp(shape, window));
    ASSERT_TRUE(SaveBmp(SolidPicture(4, 4, qRgb(1, 2, 3)), other));
    {
        PicturePreload preload({{big, PictureRead::Picture},
                                {mask, PictureRead::Colours},
                                {window, PictureRead::Shape},
                                {dir.filePath("missing.bmp"), PictureRead::Picture}});
        // A second preload while one lives reads nothing and changes nothing.
        PicturePreload second({{other, PictureRead::Picture}});
        const QImage a = LoadPicture(big); // waits for the reader
        EXPECT_EQ(a, SolidPicture(640, 480, qRgb(10, 20, 30)));
        EXPECT_EQ(LoadPictureColours(mask).pixel(3, 3), qRgb(0, 0, 0));
        // Gone from the disk, still handed out: these come from the preload.
        ASSERT_TRUE(QFile::remove(big));
        ASSERT_TRUE(QFile::remove(mask));
        ASSERT_TRUE(QFile::remove(window));
        EXPECT_EQ(LoadPicture(dir.path() + "/./big.bmp"), a) << "the same file under another spelling";
        EXPECT_EQ(LoadPictureColours(mask).pixel(3, 3), qRgb(0, 0, 0));
        EXPECT_TRUE(LoadPicture(mask).isNull()) << "asked for as colours only";
        EXPECT_EQ(LoadShape(window), BlackShape(shape));
        EXPECT_TRUE(LoadPictureColours(window).isNull()) << "asked for as a shape only";
        EXPECT_TRUE(LoadPicture(dir.filePath("missing.bmp")).isNull());
        EXPECT_EQ(LoadPicture(other).pixel(0, 0), qRgb(1, 2, 3));
        EXPECT_EQ(PicturePreload::Take(other, PictureRead::Picture), std::nullopt);
    }
    EXPECT_EQ(PicturePreload::Take(big, PictureRead::Picture), std::nullopt);
    EXPECT_TRUE(LoadPicture(big).isNull());
}

TEST(PicturePreload, AListWorkedOutByTheReaderIsWaitedForAndOneThatThrowsReadsNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("a.bmp");
    ASSERT_TRUE(SaveBmp(SolidPicture(8, 8, qRgb(4, 5, 6)), file));
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        PicturePreload preload([&] {
            released.wait();
            return std::vector<PicturePreload::Request>{{file, PictureRead::Picture}};
        });
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release.set_value();
        });
        // Asked for before the list exists: the answer waits for the list, then for the picture.
        const std::optional<QImage> taken = PicturePreload::Take(file, PictureRead::Picture);
        later.join();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->pixel(0, 0), qRgb(4, 5, 6));
    }
    {
        PicturePreload preload(
            []() -> std::vector<PicturePreload::Request> { throw std::runtime_error("no list"); });
        EXPECT_EQ(PicturePreload::Take(file, PictureRead::Picture), std::nullopt);
        EXPECT_EQ(LoadPicture(file).pixel(0, 0), qRgb(4, 5, 6));
    }
}

} // namespace
} // namespace zjh
