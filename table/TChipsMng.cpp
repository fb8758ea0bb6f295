/*
 * Cuts the chip sheet into a row-major grid of pictures and makes each chip's transparency only
 * when it is first needed. The constructor records one key colour per variant. ChipPicture clears
 * that colour from a cell the first time the cell is asked for and marks the cell in keyed_, so
 * the work is done once per cell.
 */
#include "table/TChipsMng.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"

namespace zjh {
namespace {

// Makes every pixel of `key`'s colour transparent. A key that is itself transparent (a cell
// outside a small sheet) has no colour to match.
void clearColour(QImage& picture, QRgb key) {
    if (qAlpha(key) == 0) return;
    // Pixels are compared in unpremultiplied ARGB32 so that the RGB mask matches the key's colour
    // exactly, and the result is stored premultiplied for drawing.
    QImage work = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < work.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x)
            if ((line[x] & RGB_MASK) == (key & RGB_MASK)) line[x] = 0;
    }
    picture = work.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TChipsMng::TChipsMng(const QString& fileName) {
    pictures_ = CutGrid(LoadPicture(fileName), kChipSize, kVariants, kRows);
    // A sheet that does not give exactly 18 x 12 cells leaves no pictures, so ChipPicture returns
    // the null image for every request.
    if (pictures_.size() != static_cast<std::size_t>(kVariants * kRows)) {
        pictures_.clear();
        return;
    }
    keyed_.assign(pictures_.size(), false);
    // Variant v's key is pixel (1, 1) of cell v, which is its picture in the first row.
    for (int variant = 0; variant < kVariants; ++variant)
        keys_[static_cast<std::size_t>(variant)] =
            pictures_[static_cast<std::size_t>(variant)].convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
}

const QImage& TChipsMng::ChipPicture(std::int32_t denomination, int variant) const {
    static const QImage none;
    const int row = ChipRow(denomination);
    if (row < 0 || variant < 0 || variant >= kVariants || pictures_.empty()) return none;
    // Example: row 2, variant 5 is cell 2 * 18 + 5 = 41.
    const auto cell = static_cast<std::size_t>(row * kVariants + variant);
    if (!keyed_[cell]) {
        clearColour(pictures_[cell], keys_[static_cast<std::size_t>(variant)]);
        keyed_[cell] = true;
    }
    return pictures_[cell];
}

} // namespace zjh
