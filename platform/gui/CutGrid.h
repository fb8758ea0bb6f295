#pragma once
// Cuts a picture sheet into equal cells: animation strips, digit strips, button strips, the card
// sheet and the chip sheet all come through here. Cells are returned row by row (index =
// row * columns + column). A sheet smaller than its grid gives transparent pixels for whatever lies
// outside it; nothing is ever read outside the image.
#include <QImage>
#include <QSize>
#include <vector>

namespace zjh {

// Grids beyond this many cells are refused (an empty result): no sheet of the client comes near it,
// and a size read from a damaged file must not allocate without bound.
inline constexpr int kMaxGridCells = 4096;

// Cells of `cell` size. Empty when the grid or the cell size is empty or too large. A cell lying
// wholly inside the sheet keeps the sheet's pixel format; the others are ARGB32 premultiplied.
// A 32-bit cell inside the sheet shows the sheet's own pixels without a copy: its rows are the
// sheet's rows (bytesPerLine() is the sheet's), so read it row by row, never as one block.
std::vector<QImage> CutGrid(const QImage& sheet, QSize cell, int columns, int rows);

// Cells of sheet width / columns by sheet height / rows; the remainder pixels are left out.
std::vector<QImage> CutGrid(const QImage& sheet, int columns, int rows);

} // namespace zjh
