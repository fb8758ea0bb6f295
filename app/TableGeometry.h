#pragma once
// Where things go on the table window, as pure functions of its size and the seating, so that the
// window's resize handler only applies them and tests can check them for every size.
#include "util/Geometry.h"

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>

namespace zjh {

inline constexpr int kClientWidth = 1023;
inline constexpr int kClientHeight = 670;
inline constexpr int kMinClientWidth = 790;
inline constexpr int kMinClientHeight = 600;
// From this client width on the right-hand column sits beside the table; below it, it is pushed
// out to the right edge.
inline constexpr int kWideLayoutWidth = 950;
inline constexpr int kTileSize = 48;
inline constexpr int kTileCount = 501;

// The display seat (0 to 5, 5 being the player at the bottom) of server position `position` for a
// player sitting at `myPosition`. Works for any 32-bit positions, negative ones included.
int ScreenSeat(std::int32_t position, std::int32_t myPosition);

// The right-hand column: left x, top, width and bottom.
struct PanelBox {
    int left = 0, top = 0, width = 0, bottom = 0;
};
PanelBox PanelBoxFor(int clientWidth, int clientHeight);
bool IsWideLayout(int clientWidth);

// Where the room panel's top-left corner goes: beside the table in the wide layout, and at its
// place of creation (815, 26) in the narrow one, where the column is pushed out.
QPoint RoomPanelPlace(int clientWidth);

// The table area left of the column. In the narrow layout the room panel stays at x 815 and
// covers whatever lies right of it, so the table keeps to the part left of the panel.
struct TableArea {
    int width = 0, height = 0;
};
TableArea TableAreaFor(const PanelBox& box);

// Background tiles: the grid that covers the table area and where tile `index` of it goes.
struct TileGrid {
    int cols = 0, rows = 0;
};
TileGrid TileGridFor(const TableArea& area);
QPoint TilePosition(int index, int cols);

// Where the result panel sits: its top-left corner and its 242 x 166 extent.
TsRect EndScreenPlace(const TableArea& area);

} // namespace zjh
