/*
 * Layout as plain arithmetic. The panel box comes from the client size, the table area from the
 * panel box, the tile grid and the result panel from the area, and display seats from rotating
 * server positions around the player's own.
 */
#include "app/TableGeometry.h"

#include <algorithm>

namespace zjh {
namespace {

int ceilDiv(int a, int b) {
    // Non-positive sizes give 0 tiles, and any remainder adds one: 100 / 48 gives 3.
    return a <= 0 ? 0 : (a + b - 1) / b;
}

// A remainder in 0..5 whatever the sign of `value`.
int mod6(std::int64_t value) {
    const auto r = static_cast<int>(value % 6);
    // C++ % truncates toward zero, so -7 % 6 is -1, lifted here to 5.
    return r < 0 ? r + 6 : r;
}

} // namespace

int ScreenSeat(std::int32_t position, std::int32_t myPosition) {
    // Both positions are reduced first, so the 64-bit sum cannot overflow. With myPosition 8 (seat
    // 2), position 8 gives (2 - 2 + 5) mod 6 = 5, and position 9 gives 0.
    return mod6(std::int64_t{mod6(position)} - mod6(myPosition) + 5);
}

PanelBox PanelBoxFor(int clientWidth, int clientHeight) {
    PanelBox box{clientWidth - 213, 25, 207, clientHeight - 5};
    // Only left changes in the narrow layout; top, width and bottom stay.
    if (!IsWideLayout(clientWidth)) box.left = clientWidth - 3;
    return box;
}

bool IsWideLayout(int clientWidth) {
    return clientWidth >= kWideLayoutWidth;
}

QPoint RoomPanelPlace(int clientWidth) {
    if (!IsWideLayout(clientWidth)) return {815, 26};
    // The height is passed as 0 because only the box's left is read.
    return {PanelBoxFor(clientWidth, 0).left + 5, 26};
}

TableArea TableAreaFor(const PanelBox& box) {
    TableArea area{box.left - 2, box.bottom - 25};
    // Narrow: the column was pushed to the right edge (its left is the client width - 3).
    const int clientWidth = box.left + 3;
    // Client width 900: left 897, width 895, clamped to 815 - 5 = 810.
    if (!IsWideLayout(clientWidth)) area.width = std::min(area.width, RoomPanelPlace(clientWidth).x() - 5);
    return area;
}

TileGrid TileGridFor(const TableArea& area) {
    return {ceilDiv(area.width, kTileSize), ceilDiv(area.height, kTileSize)};
}

QPoint TilePosition(int index, int cols) {
    // No columns puts every tile at the first tile's place instead of dividing by zero.
    if (cols <= 0) return {2, 25};
    // cols 17, index 20 gives (3 * 48 + 2, 1 * 48 + 25) = (146, 73).
    return {(index % cols) * kTileSize + 2, (index / cols) * kTileSize + 25};
}

TsRect EndScreenPlace(const TableArea& area) {
    // Centred horizontally, with its top 183 above half height: an 800 x 600 area gives {279, 117,
    // 521, 283}.
    const int left = area.width / 2 - 121, top = area.height / 2 - 183;
    return {left, top, left + 242, top + 166};
}

} // namespace zjh
