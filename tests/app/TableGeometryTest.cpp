// Seat mapping and the window's layout at the sizes the skin allows.
#include "app/TableGeometry.h"
#include "table/SeatGeometry.h"

#include <gtest/gtest.h>
#include <limits>

namespace zjh {
namespace {

TEST(ScreenSeat, MapsServerPositionsAroundThePlayer) {
    struct Case {
        std::int32_t position, mine;
        int seat;
    };
    for (const Case& c :
         {Case{17, 17, 5}, Case{12, 17, 0}, Case{16, 17, 4}, Case{13, 17, 1}, Case{0, 0, 5}, Case{1, 0, 0},
          Case{5, 0, 4}, Case{6, 0, 5},
          // Positions from the network may be anything: the seat stays in 0..5.
          Case{-1, 17, 5}, Case{-7, 0, 4}, Case{std::numeric_limits<std::int32_t>::min(), 3, 0},
          Case{std::numeric_limits<std::int32_t>::max(), -5, 5}}) {
        const int seat = ScreenSeat(c.position, c.mine);
        EXPECT_EQ(seat, c.seat) << c.position << " seen from " << c.mine;
        EXPECT_GE(seat, 0);
        EXPECT_LE(seat, 5);
    }
}

TEST(TableGeometry, WideAndNarrowColumn) {
    const PanelBox wide = PanelBoxFor(1023, 670);
    EXPECT_EQ(wide.left, 810);
    EXPECT_EQ(wide.top, 25);
    EXPECT_EQ(wide.width, 207);
    EXPECT_EQ(wide.bottom, 665);
    EXPECT_TRUE(IsWideLayout(950));
    EXPECT_EQ(PanelBoxFor(950, 600).left, 737);
    EXPECT_FALSE(IsWideLayout(949));
    EXPECT_EQ(PanelBoxFor(949, 600).left, 946);
    EXPECT_EQ(PanelBoxFor(790, 600).left, 787);
    // The room panel follows the column only while the column is beside the table.
    EXPECT_EQ(RoomPanelPlace(1023), QPoint(815, 26));
    EXPECT_EQ(RoomPanelPlace(1200), QPoint(992, 26));
    EXPECT_EQ(RoomPanelPlace(950), QPoint(742, 26));
    EXPECT_EQ(RoomPanelPlace(949), QPoint(815, 26));
    EXPECT_EQ(RoomPanelPlace(790), QPoint(815, 26));
    // The table keeps left of the room panel: nothing of it lies under the panel at any width.
    for (const auto& [width, table] : std::initializer_list<std::pair<int, int>>{
             {790, 785}, {815, 810}, {816, 810}, {949, 810}, {950, 735}}) {
        EXPECT_EQ(TableAreaFor(PanelBoxFor(width, 600)).width, table) << width;
        EXPECT_LE(TableAreaFor(PanelBoxFor(width, 600)).width + 2, RoomPanelPlace(width).x()) << width;
    }
}

TEST(TableGeometry, SeatAnchorsAtTheDefaultSize) {
    const TableArea area = TableAreaFor(PanelBoxFor(1023, 670));
    EXPECT_EQ(area.width, 808);
    EXPECT_EQ(area.height, 640);
    // h = (640 - 108) / 2 = 266, w = (808 - 190) / 2 = 309
    const auto anchor = [&](int seat) { return SeatAnchor(seat, area.width, area.height); };
    EXPECT_EQ(anchor(0), (TsRect{20, 213, 190, 403}));
    EXPECT_EQ(anchor(1), (TsRect{20, -53, 190, 155}));
    EXPECT_EQ(anchor(2), (TsRect{309, -98, 499, 155}));
    EXPECT_EQ(anchor(3), (TsRect{608, -33, 808, 155}));
    EXPECT_EQ(anchor(4), (TsRect{598, 215, 808, 403}));
    EXPECT_EQ(anchor(5), (TsRect{0, 561, 190, 669}));
    const TsRect end = EndScreenPlace(area);
    EXPECT_EQ(end.Left, 283);
    EXPECT_EQ(end.Top, 137);
}

TEST(TableGeometry, TilesCoverTheTableArea) {
    const TableArea area = TableAreaFor(PanelBoxFor(1023, 670));
    const TileGrid grid = TileGridFor(area);
    EXPECT_EQ(grid.cols, 17); // 808 / 48 = 16.8
    EXPECT_EQ(grid.rows, 14); // 640 / 48 = 13.3
    EXPECT_EQ(TilePosition(0, grid.cols), QPoint(2, 25));
    EXPECT_EQ(TilePosition(18, grid.cols), QPoint(50, 73));
    // A very large window needs more than the 501 tiles that exist.
    const TileGrid huge = TileGridFor(TableAreaFor(PanelBoxFor(3840, 2160)));
    EXPECT_GT(huge.cols * huge.rows, kTileCount);
    EXPECT_EQ(TileGridFor({0, 0}).cols, 0);
    EXPECT_EQ(TileGridFor({-5, 10}).cols, 0);
}

} // namespace
} // namespace zjh
