/*
 * Tests the card and chip sheet managers on BMP sheets built in memory, where every cell has its
 * own colour so any picture can be traced to the cell it was cut from. Card cells are 71 x 96,
 * with 13 ranks across and 4 suits down, plus a fourteenth column for the extra faces and the
 * back. Chip cells are 40 x 32, with 18 variants across and 12 denomination rows down, and each
 * variant's border colour becomes transparent. Sheets that are too small or missing give full-size
 * cells that are transparent where nothing was read. MakeGrey is checked on exact pixel values.
 */
#include "platform/gui/Picture.h"
#include "table/TCardMng.h"
#include "table/TChipsMng.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// A colour that names a cell of a sheet.
QRgb CellColour(int column, int row) {
    // Steps of 15 per column and 40 per row keep all 14 x 4 colours distinct: at most 205 red and
    // 140 green.
    return qRgb(10 + column * 15, 20 + row * 40, 200);
}

// Pixels beyond the given columns and rows stay black.
QImage Sheet(QSize cell, int columns, int rows, QSize size) {
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (x / cell.width() < columns && y / cell.height() < rows)
                sheet.setPixel(x, y, CellColour(x / cell.width(), y / cell.height()));
    return sheet;
}

class SheetsTest : public ::testing::Test {
protected:
    QString Write(const char* name, const QImage& img) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(SaveBmp(img, path));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(SheetsTest, CardsComeFromTheirCells) {
    // 994 = 14 x 71 and 384 = 4 x 96, so the sheet holds every cell exactly.
    const TCardMng cards(Write("poker.bmp", Sheet({71, 96}, 14, 4, {994, 384})));
    for (int v = 0; v < 52; ++v) {
        const QImage& face = cards.CardPicture(v);
        ASSERT_EQ(face.size(), QSize(71, 96)) << v;
        EXPECT_EQ(face.pixel(0, 0), CellColour(v % 13, v / 13)) << v;
        EXPECT_EQ(face.pixel(70, 95), CellColour(v % 13, v / 13)) << v;
        EXPECT_FALSE(face.hasAlphaChannel()) << "faces draw opaquely";
    }
    // Value 52 comes from column 13, row 1, value 53 from row 0 and the back from row 2.
    EXPECT_EQ(cards.CardPicture(52).pixel(5, 5), CellColour(13, 1));
    EXPECT_EQ(cards.CardPicture(53).pixel(5, 5), CellColour(13, 0));
    EXPECT_EQ(cards.BackPicture().pixel(5, 5), CellColour(13, 2));
    // Values outside 0..53 give a null picture.
    EXPECT_TRUE(cards.CardPicture(-1).isNull());
    EXPECT_TRUE(cards.CardPicture(54).isNull());
}

TEST_F(SheetsTest, ExtraFacesKeepTheirAlpha) {
    // The whole sheet is half-transparent blue; only faces 52 and 53 keep that alpha, while the
    // other faces and the back come out opaque.
    QImage sheet(994, 384, QImage::Format_ARGB32);
    sheet.fill(qRgba(0, 0, 255, 128));
    const TCardMng cards(Write("poker.bmp", sheet));
    EXPECT_TRUE(cards.CardPicture(52).hasAlphaChannel());
    EXPECT_EQ(qAlpha(cards.CardPicture(53).pixel(1, 1)), 128);
    EXPECT_EQ(qAlpha(cards.CardPicture(7).pixel(1, 1)), 255);
    EXPECT_EQ(qAlpha(cards.BackPicture().pixel(1, 1)), 255);
}

TEST_F(SheetsTest, SmallOrMissingCardSheetLeavesTransparentCells) {
    // On a 200 x 100 sheet, card 2 starts at x 142, so its columns 0..57 are read and 58..70 stay
    // transparent. Row 1 starts at y 96, so card 13 has four rows inside. Card 3 starts at x 213
    // and the back at x 923, both wholly outside.
    const TCardMng small(Write("poker.bmp", Sheet({71, 96}, 14, 4, {200, 100})));
    EXPECT_EQ(small.CardPicture(0).pixel(3, 3), CellColour(0, 0));
    EXPECT_EQ(small.CardPicture(2).pixel(0, 0), CellColour(2, 0));  // x 142..199 inside
    EXPECT_EQ(qAlpha(small.CardPicture(2).pixel(70, 0)), 0);        // x 212 outside
    EXPECT_EQ(small.CardPicture(13).pixel(0, 3), CellColour(0, 1)); // y 99 inside
    EXPECT_EQ(qAlpha(small.CardPicture(13).pixel(0, 4)), 0);        // y 100 outside
    EXPECT_EQ(qAlpha(small.CardPicture(3).pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(small.BackPicture().pixel(3, 3)), 0);

    const TCardMng missing(dir.filePath("none.bmp"));
    EXPECT_EQ(missing.CardPicture(10).size(), QSize(71, 96));
    EXPECT_EQ(qAlpha(missing.CardPicture(10).pixel(3, 3)), 0);
    EXPECT_EQ(missing.BackPicture().size(), QSize(71, 96));
}

TEST(MakeGrey, PixelValues) {
    struct Case {
        QRgb in;
        int grey;
    };
    // Each grey value is 0.3 R + 0.59 G + 0.11 B, rounded half to even; for example, (200, 100,
    // 50) gives 60 + 59 + 5.5 = 124.5, which becomes 124.
    const Case cases[] = {
        {qRgb(255, 0, 0), 76},     // 76.5, half to even
        {qRgb(0, 255, 0), 150},    // 150.45
        {qRgb(0, 0, 255), 28},     // 28.05
        {qRgb(5, 0, 0), 2},        // 1.5, half to even
        {qRgb(15, 0, 0), 4},       // 4.5, half to even
        {qRgb(10, 20, 30), 18},    // 18.1
        {qRgb(200, 100, 50), 124}, // 124.5
        {qRgb(255, 255, 255), 255}, {qRgb(0, 0, 0), 0}, {qRgb(1, 1, 1), 1},
    };
    QImage img(static_cast<int>(std::size(cases)), 1, QImage::Format_RGB32);
    for (int i = 0; i < img.width(); ++i)
        img.setPixel(i, 0, cases[i].in);
    TCardMng::MakeGrey(img);
    // The picture keeps its format.
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    for (int i = 0; i < img.width(); ++i) {
        const int g = cases[i].grey;
        EXPECT_EQ(img.pixel(i, 0), qRgb(g, g, g)) << i;
    }
}

TEST(MakeGrey, KeepsAlphaAndEveryPixelIsGreyed) {
    QImage straight(2, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(100, 50, 0, 128)); // 59.5 -> 60
    straight.setPixel(1, 0, qRgba(9, 9, 9, 0));
    TCardMng::MakeGrey(straight);
    EXPECT_EQ(straight.pixel(0, 0), qRgba(60, 60, 60, 128));
    // A fully transparent pixel keeps alpha 0.
    EXPECT_EQ(qAlpha(straight.pixel(1, 0)), 0);

    QImage face(71, 96, QImage::Format_RGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 71; ++x)
            face.setPixel(x, y, qRgb(x * 3, y * 2, 255 - x));
    QImage grey = face;
    TCardMng::MakeGrey(grey);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 71; ++x) {
            const QRgb p = grey.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        }
    EXPECT_NE(face.pixel(0, 0), grey.pixel(0, 0)) << "the face it was copied from is untouched";
    QImage again = grey;
    TCardMng::MakeGrey(again);
    EXPECT_EQ(again, grey) << "greying grey changes nothing";
}

// A chip sheet: each cell is the variant's own key colour around a chip-coloured square.
QRgb Key(int variant) {
    // Green 255 with no blue cannot match a chip colour, whose blue is always 255.
    return qRgb(variant * 10, 255, 0);
}
QRgb ChipColour(int variant, int row) {
    return qRgb(variant * 10, row * 20, 255);
}
QImage ChipSheet(QSize size) {
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Inside each 40 x 32 cell, the chip square covers x 8..31 and y 4..27, and everything
            // else is the key colour.
            const int variant = x / 40, row = y / 32, cx = x % 40, cy = y % 32;
            const bool chip = cx >= 8 && cx < 32 && cy >= 4 && cy < 28;
            sheet.setPixel(x, y, chip ? ChipColour(variant, row) : Key(variant));
        }
    return sheet;
}

TEST_F(SheetsTest, ChipsByDenominationWithTheVariantsKeyColour) {
    QImage sheet = ChipSheet({720, 384});
    // Variant 2's key colour inside variant 3's chip of row 5 stays opaque there.
    sheet.setPixel(3 * 40 + 10, 5 * 32 + 10, Key(2));
    const TChipsMng chips(Write("jel_jetton.bmp", sheet));
    for (int row = 0; row < 12; ++row)
        for (int variant = 0; variant < 18; ++variant) {
            // ChipPicture takes a denomination from kChipValues, not a row number.
            const QImage& chip = chips.ChipPicture(kChipValues[static_cast<std::size_t>(row)], variant);
            ASSERT_EQ(chip.size(), QSize(40, 32));
            EXPECT_EQ(qAlpha(chip.pixel(0, 0)), 0) << row << " " << variant;
            EXPECT_EQ(qAlpha(chip.pixel(39, 31)), 0);
            EXPECT_EQ(chip.pixel(20, 16), ChipColour(variant, row));
        }
    // Row 5 holds denomination 500, and variant 2's key colour stays opaque in variant 3's cell.
    EXPECT_EQ(chips.ChipPicture(500, 3).pixel(10, 10), Key(2));
    // 7 is not a denomination, and the variants 18 and -1 lie outside 0..17, so all three give a
    // null picture.
    EXPECT_TRUE(chips.ChipPicture(7, 0).isNull());
    EXPECT_TRUE(chips.ChipPicture(1, 18).isNull());
    EXPECT_TRUE(chips.ChipPicture(1, -1).isNull());
    EXPECT_EQ(TChipsMng::Decompose(12345), (TChipLot{10000, 1, 2345}));
}

TEST_F(SheetsTest, SmallOrMissingChipSheet) {
    // A 100 x 40 sheet covers variant 0 fully and only the first 20 columns of variant 2. It
    // covers only the top 8 lines of row 1, so every chip centre outside variant 0 or 1 of row 0
    // is transparent, including those of denomination 5.
    const TChipsMng small(Write("jel_jetton.bmp", ChipSheet({100, 40})));
    EXPECT_EQ(small.ChipPicture(1, 0).pixel(20, 16), ChipColour(0, 0));
    EXPECT_EQ(qAlpha(small.ChipPicture(1, 3).pixel(20, 16)), 0);
    EXPECT_EQ(qAlpha(small.ChipPicture(5, 0).pixel(20, 16)), 0);

    const TChipsMng missing(dir.filePath("none.bmp"));
    // A missing sheet still gives 40 x 32 pictures, transparent throughout.
    EXPECT_EQ(missing.ChipPicture(100, 4).size(), QSize(40, 32));
    EXPECT_EQ(qAlpha(missing.ChipPicture(100, 4).pixel(20, 16)), 0);
}

} // namespace
} // namespace zjh
