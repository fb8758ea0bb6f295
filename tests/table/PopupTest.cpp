/*
 * Checks the four advice popups of the table. Each one is a hidden child of the table widget,
 * sized to its picture component. That component stays empty until the popup is first shown, and
 * then holds the bubble picture at the bubble's own size. DrawBubble is also tested on its own, by
 * sampling pixel colours.
 */
#include "table/TFT_BIPAI.h"
#include "table/TF_qipai.h"
#include "table/TForm1.h"
#include "table/TFt_nomoney.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace zjh {
namespace {

// True when some pixel of `image` is close to `colour`.
bool HasColour(const QImage& image, QColor colour) {
    // Only fully opaque pixels count, and each channel must lie within 39 of the colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 && std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

TEST(Popups, ClientAreaIsThePictureComponent) {
    QWidget table;
    table.resize(800, 700);
    // TForm1 is one pixel wider than the other three popups.
    const std::pair<std::unique_ptr<TAdvicePopup>, QSize> popups[] = {
        {std::make_unique<TF_qipai>(&table), QSize(249, 49)},
        {std::make_unique<TFT_BIPAI>(&table), QSize(249, 49)},
        {std::make_unique<TFt_nomoney>(&table), QSize(249, 49)},
        {std::make_unique<TForm1>(&table), QSize(250, 49)},
    };
    table.show();
    for (const auto& [popup, size] : popups) {
        EXPECT_EQ(popup->size(), size);
        EXPECT_EQ(popup->Image1()->geometry(), QRect(QPoint(0, 0), size));
        EXPECT_FALSE(popup->isVisible());
        EXPECT_TRUE(popup->Image1()->pixmap().isNull()) << "drawn when first shown";
        EXPECT_EQ(popup->parentWidget(), &table);
        popup->show();
        // The pixmap keeps kBubbleSize even where the component is smaller.
        EXPECT_EQ(popup->Image1()->pixmap().size(), TAdvicePopup::kBubbleSize) << "shown unscaled, cut off";
        popup->hide();
    }
    EXPECT_EQ(TF_qipai::kPlace, QPoint(230, 500));
    EXPECT_EQ(TFT_BIPAI::kPlace, QPoint(200, 500));
    EXPECT_EQ(TFt_nomoney::kPlace, QPoint(530, 600));
}

TEST(Popups, BubbleWithIconAndText) {
    const QImage red = TAdvicePopup::DrawBubble(QStringLiteral("金币不多了，只能比牌或者弃牌！"), Qt::red);
    EXPECT_EQ(qAlpha(red.pixel(0, 49)), 0) << "outside the bubble is transparent";
    EXPECT_EQ(red.pixelColor(120, 4), QColor(255, 250, 220)) << "cream body";
    EXPECT_EQ(red.pixelColor(10, 20), QColor(245, 140, 20)) << "orange icon";
    EXPECT_TRUE(HasColour(red, Qt::red));
    const QImage black =
        TAdvicePopup::DrawBubble(QStringLiteral("不能发空信息或者只包含格式符的信息"), Qt::black);
    // Only the part right of the icon is searched for black: x 32..241 and y 0..39.
    EXPECT_TRUE(HasColour(black.copy(32, 0, 210, 40), Qt::black));
    EXPECT_FALSE(HasColour(black, Qt::red));
}

} // namespace
} // namespace zjh
