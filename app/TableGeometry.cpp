#include "app/TableGeometry.h"

namespace zjh {
namespace {

int ceilDiv(int a, int b) {
    return a <= 0 ? 0 : (a + b - 1) / b;
}

// A remainder in 0..5 whatever the sign of `value`.
int mod6(std::int64_t value) {
    const auto r = static_cast<int>(value % 6);
    return r < 0 ? r + 6 : r;
}

} // namespace

int ScreenSeat(std::int32_t position, std::int32_t myPosition) {
    return mod6(std::int64_t{mod6(position)} - mod6(myPosition) + 5);
}

PanelBox PanelBoxFor(int clientWidth, int clientHeight) {
    PanelBox box{clientWidth - 213, 25, 207, clientHeight - 5};
    if (!IsWideLayout(clientWidth)) box.left = clientWidth - 3;
    return box;
}

bool IsWideLayout(int clientWidth) {
    return clientWidth >= kWideLayoutWidth;
}

TableArea TableAreaFor(const PanelBox& box) {
    return {box.left - 2, box.bottom - 25};
}

TileGrid TileGridFor(const TableArea& area) {
    return {ceilDiv(area.width, kTileSize), ceilDiv(area.height, kTileSize)};
}

QPoint TilePosition(int index, int cols) {
    if (cols <= 0) return {2, 25};
    return {(index % cols) * kTileSize + 2, (index / cols) * kTileSize + 25};
}

QRect SeatAnchor(int seat, const TableArea& area) {
    const int W = area.width, H = area.height;
    const int h = (H - 108) / 2, w = (W - 190) / 2;
    // (left, top, right, bottom); QRect takes width and height.
    const auto r = [](int l, int t, int right, int bottom) { return QRect(l, t, right - l, bottom - t); };
    switch (seat) {
    case 0:
        return r(20, h - 53, 190, h + 137);
    case 1:
        return r(20, -53, 190, 155);
    case 2:
        return r(w, -98, w + 190, 155);
    case 3:
        return r(W - 200, -33, W, 155);
    case 4:
        return r(W - 210, h - 51, W, h + 137);
    default:
        return r(0, H - 79, 190, H + 29);
    }
}

QPoint ChipTarget(const QRect& anchor) {
    return {anchor.left() + 40, anchor.top() + 30};
}

QRect EndScreenPlace(const TableArea& area) {
    return {area.width / 2 - 121, area.height / 2 - 183, 242, 166};
}

} // namespace zjh
