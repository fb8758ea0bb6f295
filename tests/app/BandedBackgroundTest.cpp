// The table window's background keeps only the parts that can be seen, shows them as before, and
// keeps them when the skin has no new picture to give.
#include "app/BandedBackground.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace zjh {
namespace {

QPixmap numbered(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, 7));
    return QPixmap::fromImage(img);
}

TEST(BandedBackground, KeepsOnlyWhatIsSeenAndShowsItInPlace) {
    QWidget window;
    window.resize(300, 200);
    BandedBackground back(&window);
    back.setGeometry(0, 0, 300, 200);
    back.setPixmap(numbered(300, 200));
    const QRegion seen = QRegion(0, 0, 300, 200) - QRect(0, 26, 250, 174);
    back.KeepOnly(seen);
    EXPECT_TRUE(back.pixmap().isNull()) << "the whole picture is let go";
    int kept = 0;
    for (const auto& [at, band] : back.Bands())
        kept += band.width() * band.height();
    EXPECT_EQ(kept, 300 * 26 + 50 * 174);

    const QImage shown = back.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 5), qRgb(10, 5, 7));             // the top strip
    EXPECT_EQ(shown.pixel(280, 150), qRgb(280 % 256, 150, 7)); // the right column

    // No new picture: what was kept stays, and a place no band covers takes the plain colour.
    back.KeepOnly(QRegion(0, 0, 10, 10));
    EXPECT_EQ(back.Bands().size(), 2u);
    EXPECT_EQ(back.grab().toImage().pixel(100, 100), back.palette().window().color().rgb());
}

} // namespace
} // namespace zjh
