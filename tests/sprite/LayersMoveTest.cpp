/*
 * Checks that TD2_Layers::Move reorders the stack and that the manager paints the new order. Order
 * reads the stack through Count and Items, with index 0 as the first layer created. The first test
 * builds four images for each case and compares the result against their creation numbers. The
 * second test stacks two overlapping pictures, moves the lower one up, and reads the composed
 * buffer.
 */
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Layers.h"
#include "sprite/TD2_Manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace zjh {
namespace {

std::vector<TD2_Base*> Order(const TD2_Layers& layers) {
    std::vector<TD2_Base*> order;
    for (int i = 0; i < layers.Count(); ++i)
        order.push_back(layers.Items(i));
    return order;
}

TEST(LayersMoveTest, MovesOneLayerAndShiftsThoseBetween) {
    struct Case {
        int from, to;
        std::vector<int> order; // by creation number
    };
    // Expected behaviour of the cases: a target past the end goes to the top (1 to 99 puts item 1
    // last), and a negative target goes to the bottom (2 to -5). A source index out of range (4 or
    // -1) leaves the order untouched.
    const Case cases[] = {
        {3, 1, {0, 3, 1, 2}},  {0, 2, {1, 2, 0, 3}}, {2, 2, {0, 1, 2, 3}},  {1, 99, {0, 2, 3, 1}},
        {2, -5, {2, 0, 1, 3}}, {4, 0, {0, 1, 2, 3}}, {-1, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TD2_Layers layers;
        std::vector<TD2_Base*> made;
        for (int i = 0; i < 4; ++i)
            made.push_back(layers.Add<TD2_Image>());
        layers.Move(c.from, c.to);
        std::vector<TD2_Base*> expected;
        for (int i : c.order)
            expected.push_back(made[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Order(layers), expected) << c.from << " -> " << c.to;
    }
}

TEST(LayersMoveTest, TheNewStackingIsPainted) {
    TD2_Manager manager;
    manager.resize(40, 40);
    QImage red(20, 20, QImage::Format_RGB32), blue(20, 20, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    blue.fill(qRgb(0, 0, 255));
    auto* below = manager.Layers().Add<TD2_Image>();
    below->SetBitmap(red);
    below->PlaceAt({0, 0, 0, 0});
    auto* above = manager.Layers().Add<TD2_Image>();
    above->SetBitmap(blue);
    above->PlaceAt({10, 10, 0, 0});
    ASSERT_EQ(manager.Buffer().pixel(15, 15), qRgb(0, 0, 255));
    // Moving index 0 to 1 puts red above blue. Their overlap at 15,15 turns red, while 25,25 lies
    // outside the red picture and stays blue.
    manager.Layers().Move(0, 1);
    EXPECT_EQ(manager.Buffer().pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(manager.Buffer().pixel(25, 25), qRgb(0, 0, 255));
}

} // namespace
} // namespace zjh
