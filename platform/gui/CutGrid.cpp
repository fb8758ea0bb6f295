#include "platform/gui/CutGrid.h"

namespace zjh {
namespace {

// A cell that shows its part of the sheet's own pixels, keeping the sheet alive: no copy is made.
// Built over const pixels, the cell copies itself before anything writes to it.
QImage cellOf(const QImage& sheet, const QRect& area) {
    if (sheet.depth() != 32) return sheet.copy(area);
    auto* keep = new QImage(sheet);
    const uchar* first = keep->constBits() + area.y() * keep->bytesPerLine() + area.x() * 4;
    QImage cell(
        first, area.width(), area.height(), keep->bytesPerLine(), keep->format(),
        [](void* sheetCopy) { delete static_cast<QImage*>(sheetCopy); }, keep);
    cell.setDotsPerMeterX(sheet.dotsPerMeterX());
    cell.setDotsPerMeterY(sheet.dotsPerMeterY());
    return cell;
}

} // namespace

std::vector<QImage> CutGrid(const QImage& sheet, QSize cell, int columns, int rows) {
    if (columns < 1 || rows < 1 || columns > kMaxGridCells / rows || cell.isEmpty()) return {};
    // Keep every coordinate below int range, whatever the requested cell size.
    constexpr int kMaxSide = 1 << 15;
    if (cell.width() > kMaxSide / columns || cell.height() > kMaxSide / rows) return {};

    const QRect bounds = sheet.rect();
    // QImage::copy fills what lies outside the image with zeros, which is transparent only in a
    // format with alpha: convert once if any cell reaches past the sheet.
    const bool coversGrid =
        bounds.width() >= cell.width() * columns && bounds.height() >= cell.height() * rows;
    const QImage source = coversGrid || sheet.isNull() || sheet.hasAlphaChannel()
                              ? sheet
                              : sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    std::vector<QImage> cells;
    cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRect area(column * cell.width(), row * cell.height(), cell.width(), cell.height());
            if (!source.isNull() && bounds.contains(area)) {
                cells.push_back(cellOf(source, area));
                continue;
            }
            QImage blank(cell, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            if (!source.isNull() && bounds.intersects(area)) {
                const QImage part = source.copy(area); // zero-filled outside the sheet
                blank = part.format() == QImage::Format_ARGB32_Premultiplied
                            ? part
                            : part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
            cells.push_back(std::move(blank));
        }
    }
    return cells;
}

std::vector<QImage> CutGrid(const QImage& sheet, int columns, int rows) {
    if (columns < 1 || rows < 1) return {};
    return CutGrid(sheet, QSize(sheet.width() / columns, sheet.height() / rows), columns, rows);
}

} // namespace zjh
