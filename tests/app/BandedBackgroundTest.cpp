// The table window's background shows the parts of the skin background it was given, in place.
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

TEST(BandedBackground, ShowsItsPartsInPlaceAndThePlainColourElsewhere) {
    QWidget window;
    window.resize(300, 200);
    BandedBackground back(&window);
    back.setGeometry(0, 0, 300, 200);
    const QImage whole = numbered(300, 200).toImage();
    back.SetBands(
        {{QPoint(0, 0), whole.copy(0, 0, 300, 26)}, {QPoint(250, 26), whole.copy(250, 26, 50, 174)}});

    const QImage shown = back.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 5), qRgb(10, 5, 7));             // the top strip
    EXPECT_EQ(shown.pixel(280, 150), qRgb(280 % 256, 150, 7)); // the right column
    EXPECT_EQ(shown.pixel(100, 100), back.palette().window().color().rgb()) << "no part there";

    // New parts take the place of the old ones.
    back.SetBands({{QPoint(0, 0), whole.copy(0, 0, 10, 10)}});
    EXPECT_EQ(back.Bands().size(), 1u);
    EXPECT_EQ(back.grab().toImage().pixel(5, 5), qRgb(5, 5, 7));
    EXPECT_EQ(back.grab().toImage().pixel(10, 5), back.palette().window().color().rgb());
}

} // namespace
} // namespace zjh
