// The table on a screen of more device pixels than logical ones (a HiDPI screen, QT_SCALE_FACTOR):
// text is rendered at the screen's density, and everything keeps its logical place and size.
#include "SpriteFixture.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"

#include <QtMath>

namespace zjh::test {
namespace {

class PixelRatioTest : public SpriteTest {
protected:
    // What the manager shows on a screen of `ratio` device pixels per logical pixel.
    QImage Grab(qreal ratio) {
        const QSize pixels(qCeil(manager.width() * ratio), qCeil(manager.height() * ratio));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        manager.render(&image);
        return image;
    }

    // The logical rectangle of the pixels that are not black.
    static QRect Ink(const QImage& image) {
        QRect device;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0)) device |= QRect(x, y, 1, 1);
        const qreal r = image.devicePixelRatio();
        return QRectF(device.x() / r, device.y() / r, device.width() / r, device.height() / r)
            .toAlignedRect();
    }

    // Aligned 2 x 2 blocks whose pixels are not all alike. A picture drawn at one density and
    // doubled has none.
    static int MixedBlocks(const QImage& image) {
        int mixed = 0;
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
                    image.pixel(x + 1, y + 1) != p)
                    ++mixed;
            }
        return mixed;
    }

    static void ExpectNear(const QRect& got, const QRect& want, const char* what) {
        EXPECT_LE(std::abs(got.left() - want.left()), 1) << what << " left";
        EXPECT_LE(std::abs(got.top() - want.top()), 1) << what << " top";
        EXPECT_LE(std::abs(got.right() - want.right()), 1) << what << " right";
        EXPECT_LE(std::abs(got.bottom() - want.bottom()), 1) << what << " bottom";
    }
};

TEST_F(PixelRatioTest, LabelTextIsDrawnAtTheScreensDensityWhereItIsAtOne) {
    struct Case {
        const char* what;
        int points; // above 12: anti-aliased
    };
    for (const Case& c : {Case{"anti-aliased", 42}, Case{"canvas", 10}}) {
        SCOPED_TRACE(c.what);
        layers().Clear();
        auto* label = layers().Add<TD2_Lable>();
        label->SetCaption(QStringLiteral("下注 12345"));
        label->SetFontSize(c.points);
        label->SetFontColor(Qt::yellow);
        label->SetAlignment(kAlignCenter);
        label->PlaceAt({10, 20, 390, 120});
        const QImage one = Grab(1);
        const QImage two = Grab(2);
        ASSERT_FALSE(Ink(one).isEmpty());
        ExpectNear(Ink(two), Ink(one), "at 2");
        ExpectNear(Ink(Grab(1.5)), Ink(one), "at 1.5");
        // The glyphs' edges fall between the pixels of the one-density picture: many blocks mix.
        EXPECT_GT(MixedBlocks(two), 100);
        // The text kept for one density is not shown on the other.
        EXPECT_EQ(Grab(1), one);
        EXPECT_EQ(Grab(2), two);
    }
}

TEST_F(PixelRatioTest, PicturesAreScaledSmoothlyOnADenserScreenAndUntouchedAtOne) {
    // Red on the left half, blue on the right.
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    auto* image = layers().Add<TD2_Image>();
    image->SetBitmap(picture);
    image->PlaceAt({10, 10, 0, 0});
    const QImage one = Grab(1);
    EXPECT_EQ(one.pixel(13, 12), qRgb(255, 0, 0));
    EXPECT_EQ(one.pixel(14, 12), qRgb(0, 0, 255));
    const QImage two = Grab(2);
    ExpectNear(Ink(two), Ink(one), "at 2");
    // The device pixels on either side of where red meets blue take colours between the two.
    for (const int x : {27, 28}) {
        const QRgb edge = two.pixel(x, 24);
        EXPECT_GT(qRed(edge), 0) << x;
        EXPECT_GT(qBlue(edge), 0) << x;
    }
}

} // namespace
} // namespace zjh::test
