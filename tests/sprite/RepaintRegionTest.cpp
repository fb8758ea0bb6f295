// Merging the rectangles of a repaint: close ones become one where that adds few pixels, far ones
// stay apart, and the result always covers what was asked.
#include "sprite/RepaintRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace zjh::test {
namespace {

QRegion regionOf(const std::vector<QRect>& rects) {
    QRegion r;
    for (const QRect& rect : rects)
        r += rect;
    return r;
}

TEST(RepaintRegion, CloseRectanglesMergeWhereFewPixelsAreAddedAndFarOnesStayApart) {
    struct Case {
        const char* what;
        std::vector<QRect> in;
        std::vector<QRect> out;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one", {{5, 5, 10, 10}}, {{5, 5, 10, 10}}},
        // A card's old and new place after one diagonal step: four bands become one.
        {"a card's step", {{100, 100, 71, 96}, {125, 125, 71, 96}}, {{100, 100, 96, 121}}},
        {"small ones near", {{0, 0, 10, 10}, {30, 0, 10, 10}}, {{0, 0, 40, 10}}},
        {"small ones far", {{0, 0, 10, 10}, {300, 200, 10, 10}}, {{0, 0, 10, 10}, {300, 200, 10, 10}}},
        {"large ones a little apart", {{0, 0, 100, 100}, {150, 0, 100, 100}}, {{0, 0, 250, 100}}},
        {"large ones far apart",
         {{0, 0, 100, 100}, {300, 0, 100, 100}},
         {{0, 0, 100, 100}, {300, 0, 100, 100}}},
        // Two pairs, each close together, the pairs far apart.
        {"two groups",
         {{0, 0, 20, 20}, {25, 5, 20, 20}, {500, 400, 20, 20}, {505, 430, 20, 20}},
         {{0, 0, 45, 25}, {500, 400, 25, 50}}},
    };
    for (const Case& c : cases) {
        const QRegion in = regionOf(c.in);
        const QRegion out = MergeNearbyRects(in);
        EXPECT_EQ(out, regionOf(c.out)) << c.what;
        EXPECT_TRUE((in - out).isEmpty()) << c.what;
    }
}

TEST(RepaintRegion, AScatterOfChipsIsAlwaysCoveredAndNeverGrowsMuch) {
    // Forty chips' old and new places, spread like a gather over the table.
    QRegion in;
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 97) % 700, y = (i * 61) % 400;
        in += QRect(x, y, 26, 20);
        in += QRect(x + 20, y + 14, 26, 20);
    }
    const QRegion out = MergeNearbyRects(in);
    EXPECT_TRUE((in - out).isEmpty());
    EXPECT_LT(out.rectCount(), in.rectCount());
    std::int64_t inPixels = 0, outPixels = 0;
    for (const QRect& r : in)
        inPixels += std::int64_t{r.width()} * r.height();
    for (const QRect& r : out)
        outPixels += std::int64_t{r.width()} * r.height();
    EXPECT_LE(outPixels, 2 * inPixels) << inPixels << " px in " << in.rectCount() << " rectangles";
}

} // namespace
} // namespace zjh::test
