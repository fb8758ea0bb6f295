// Sheet cutting: cells in row order with the sheet's pixels, transparent where a sheet is smaller
// than its grid, and no cells at all for grids that make no sense.
#include "platform/gui/CutGrid.h"

#include <gtest/gtest.h>

namespace zjh {
namespace {

// An opaque sheet whose pixel (x, y) encodes its own coordinates.
QImage coordinateSheet(int width, int height) {
    QImage sheet(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.setPixel(x, y, qRgb(x, y, 7));
    return sheet;
}

TEST(CutGrid, CellsComeRowByRowWithTheSheetsPixels) {
    const QImage sheet = coordinateSheet(30, 20); // 3 x 2 cells of 10 x 10
    const std::vector<QImage> cells = CutGrid(sheet, QSize(10, 10), 3, 2);
    ASSERT_EQ(cells.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const QImage& cell = cells[static_cast<std::size_t>(i)];
        ASSERT_EQ(cell.size(), QSize(10, 10));
        EXPECT_EQ(cell.format(), QImage::Format_RGB32) << "a whole sheet keeps its format";
        EXPECT_EQ(cell.pixel(0, 0), qRgb((i % 3) * 10, (i / 3) * 10, 7)) << i;
        EXPECT_EQ(cell.pixel(9, 9), qRgb((i % 3) * 10 + 9, (i / 3) * 10 + 9, 7)) << i;
    }
}

// Cells show the sheet's own pixels rather than copies: they outlive the sheet, and writing to a
// cell or to the sheet changes nothing else.
TEST(CutGrid, CellsOutliveTheSheetAndWritingOneTouchesNothingElse) {
    std::vector<QImage> cells;
    QImage kept;
    {
        QImage sheet = coordinateSheet(20, 10);
        kept = sheet;
        cells = CutGrid(sheet, QSize(10, 10), 2, 1);
        sheet.setPixel(15, 5, qRgb(255, 255, 255)); // the owner changes its own copy only
    }
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].pixel(5, 5), qRgb(15, 5, 7));
    cells[0].fill(qRgb(1, 2, 3));
    EXPECT_EQ(cells[0].pixel(9, 9), qRgb(1, 2, 3));
    EXPECT_EQ(cells[1].pixel(0, 0), qRgb(10, 0, 7));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(0, 0, 7));
    kept = QImage();
    EXPECT_EQ(cells[1].pixel(9, 9), qRgb(19, 9, 7));
}

TEST(CutGrid, DerivedCellSizeLeavesTheRemainderOut) {
    const std::vector<QImage> cells = CutGrid(coordinateSheet(23, 5), 4, 1);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3].size(), QSize(5, 5));
    EXPECT_EQ(cells[3].pixel(4, 4), qRgb(19, 4, 7));
}

TEST(CutGrid, WhatLiesOutsideASmallSheetIsTransparent) {
    // A card sheet of 2 x 2 cells of 4 x 4 drawn on a 6 x 3 picture.
    const std::vector<QImage> cells = CutGrid(coordinateSheet(6, 3), QSize(4, 4), 2, 2);
    ASSERT_EQ(cells.size(), 4u);
    // First cell: three rows of sheet, the fourth outside.
    EXPECT_EQ(qAlpha(cells[0].pixel(3, 2)), 255);
    EXPECT_EQ(cells[0].pixel(3, 2), qRgb(3, 2, 7));
    EXPECT_EQ(qAlpha(cells[0].pixel(0, 3)), 0);
    // Second cell: two columns inside, two outside.
    EXPECT_EQ(cells[1].pixel(1, 0), qRgb(5, 0, 7));
    EXPECT_EQ(qAlpha(cells[1].pixel(2, 0)), 0);
    // The second row lies wholly outside.
    for (const QImage& cell : {cells[2], cells[3]}) {
        ASSERT_EQ(cell.size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(qAlpha(cell.pixel(x, y)), 0);
    }
}

TEST(CutGrid, ANullSheetGivesTransparentCells) {
    const std::vector<QImage> cells = CutGrid(QImage(), QSize(3, 2), 2, 1);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].size(), QSize(3, 2));
    EXPECT_EQ(qAlpha(cells[1].pixel(2, 1)), 0);
}

TEST(CutGrid, SenselessGridsGiveNoCells) {
    const QImage sheet = coordinateSheet(8, 8);
    struct Case {
        QSize cell;
        int columns, rows;
    };
    for (const Case& c : {Case{{4, 4}, 0, 1}, Case{{4, 4}, 1, -2}, Case{{0, 4}, 2, 2}, Case{{4, -1}, 2, 2},
                          Case{{4, 4}, kMaxGridCells + 1, 1}, Case{{4, 4}, 65536, 65536},
                          Case{{1 << 20, 4}, 2, 1}, Case{{4, 2000000000}, 1, 2}})
        EXPECT_TRUE(CutGrid(sheet, c.cell, c.columns, c.rows).empty())
            << c.cell.width() << "x" << c.cell.height() << " " << c.columns << "x" << c.rows;
    EXPECT_TRUE(CutGrid(sheet, 9, 1).empty()) << "cells narrower than a pixel";
    EXPECT_TRUE(CutGrid(sheet, 0, 0).empty());
}

} // namespace
} // namespace zjh
