// Pictures and painters on screens of more device pixels than logical ones.
#include "platform/gui/PixelRatio.h"

#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// Each case sets the image's pixel ratio before opening the painter, so the painter starts from
// it, then applies the world transform before PaintRatio reads the scale.
TEST(PixelRatio, APaintersRatioIsItsScaleToTheDevice) {
    struct Case {
        const char* what;
        qreal deviceRatio;
        QTransform world;
        qreal want;
    };
    const Case cases[] = {
        {"plain", 1, {}, 1},
        {"moved only", 1, QTransform::fromTranslate(30, 40), 1},
        {"dense device", 2, {}, 2},
        {"dense device, moved", 2, QTransform::fromTranslate(30, 40), 2},
        {"fractional device", 1.5, {}, 1.5},
        {"rotated", 2, QTransform().rotate(30), 1},
        {"absurd scale", 1, QTransform::fromScale(1000, 1000), 8},
    };
    for (const Case& c : cases) {
        QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(c.deviceRatio);
        QPainter p(&device);
        p.setTransform(c.world);
        EXPECT_DOUBLE_EQ(PaintRatio(p), c.want) << c.what;
        // SmoothWhenScaled must turn on smooth pixmap transforms exactly when the value it returns
        // is not 1.
        const bool scaled = SmoothWhenScaled(p) != 1;
        EXPECT_EQ(scaled, p.testRenderHint(QPainter::SmoothPixmapTransform)) << c.what;
    }
}

TEST(PixelRatio, APixmapForADenserScreenIsSmoothAndKeepsItsLogicalSize) {
    // Red on the left half, blue on the right.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));

    // At ratio 1 the pixmap holds the picture's own pixels, unscaled.
    const QPixmap one = PixmapForRatio(picture, 1);
    EXPECT_EQ(one.devicePixelRatio(), 1);
    EXPECT_EQ(one.toImage().convertToFormat(QImage::Format_RGB32), picture);

    for (const qreal ratio : {2.0, 1.5}) {
        const QPixmap dense = PixmapForRatio(picture, ratio);
        EXPECT_EQ(dense.devicePixelRatio(), ratio);
        // At 1.5 this is 12 x 6 device pixels; qCeil rounds any fractional product up, while the
        // logical width stays near 8.
        EXPECT_EQ(dense.size(), QSize(qCeil(8 * ratio), qCeil(4 * ratio)));
        EXPECT_NEAR(dense.deviceIndependentSize().width(), 8, 0.5);
        // Where red meets blue the picture takes colours between the two, not a hard step.
        const QRgb middle = dense.toImage().pixel(dense.width() / 2, 1);
        EXPECT_GT(qRed(middle), 0) << ratio;
        EXPECT_GT(qBlue(middle), 0) << ratio;
    }
}

} // namespace
} // namespace zjh
