// The read-ahead list of the table's start names pictures of the default installation, read the
// way the window reads them.
#include "app/StartupPictures.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

namespace zjh {
namespace {

TEST(StartupPictures, NameTheDefaultInstallationsPicturesTheWayTheWindowReadsThem) {
    QDir::setCurrent(QStringLiteral(ZJH_APP_DIR));
    const QString app = QStringLiteral(ZJH_APP_DIR "/");
    const std::vector<PicturePreload::Request> pictures = StartupPictures(app);
    for (const PicturePreload::Request& r : pictures)
        EXPECT_TRUE(QFileInfo(r.file).isFile()) << r.file.toStdString();
    const auto listed = [&](const QString& file, PictureRead how) {
        return std::count_if(pictures.begin(), pictures.end(), [&](const PicturePreload::Request& r) {
            return r.file == file && r.read == how;
        });
    };
    // From the skin files: the background, its shape, and each button strip both ways, once.
    EXPECT_EQ(listed(app + "zjh/skin/main_back.bmp", PictureRead::Picture), 1);
    EXPECT_EQ(listed(app + "zjh/skin/main_mask.bmp", PictureRead::Shape), 1);
    EXPECT_EQ(listed(app + "zjh/skin/btn_small.bmp", PictureRead::Picture), 1);
    EXPECT_EQ(listed(app + "zjh/skin/btn_small.bmp", PictureRead::Colours), 1);
    EXPECT_EQ(listed(app + "tvskin/rv_btn_mic.bmp", PictureRead::Colours), 1);
    EXPECT_EQ(listed(app + "tvskin/rv_video_mask.bmp", PictureRead::Shape), 1);
    // The faces, by the relative names the head images use.
    EXPECT_EQ(listed(QStringLiteral("face/0.png"), PictureRead::Picture), 1);
    // The background comes before the sheets, the sheets before the room panel.
    const auto at = [&](const QString& file) {
        return std::find_if(pictures.begin(), pictures.end(),
                            [&](const PicturePreload::Request& r) { return r.file == file; }) -
               pictures.begin();
    };
    EXPECT_LT(at(app + "zjh/skin/main_back.bmp"), at(app + "zjh/skin/poker.bmp"));
    EXPECT_LT(at(app + "zjh/skin/poker.bmp"), at(app + "tvskin/rv_back.bmp"));
}

} // namespace
} // namespace zjh
