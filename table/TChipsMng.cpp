#include "table/TChipsMng.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"

#include <algorithm>
#include <array>

namespace zjh {

TChipsMng::TChipsMng(const QString& fileName) {
    QImage sheet = LoadPicture(fileName);
    // Each variant keys out the colour its smallest chip shows at (1, 1). A key that is itself
    // transparent (a cell outside a small sheet) has no colour to match.
    std::array<QRgb, kVariants> keys{};
    {
        const std::vector<QImage> cells = CutGrid(sheet, kChipSize, kVariants, kRows);
        if (cells.size() != static_cast<std::size_t>(kVariants * kRows)) return;
        for (int variant = 0; variant < kVariants; ++variant)
            keys[static_cast<std::size_t>(variant)] =
                cells[static_cast<std::size_t>(variant)].convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
    }
    // The keys are cleared on the whole sheet at once, before it is cut: one copy of the sheet
    // rather than two of each of its cells.
    sheet = sheet.convertToFormat(QImage::Format_ARGB32);
    const int columns = std::min(sheet.width(), kChipSize.width() * kVariants);
    const int rows = std::min(sheet.height(), kChipSize.height() * kRows);
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            const QRgb key = keys[static_cast<std::size_t>(x / kChipSize.width())];
            if (qAlpha(key) != 0 && (line[x] & RGB_MASK) == (key & RGB_MASK)) line[x] = 0;
        }
    }
    sheet.convertTo(QImage::Format_ARGB32_Premultiplied);
    pictures_ = CutGrid(sheet, kChipSize, kVariants, kRows);
}

const QImage& TChipsMng::ChipPicture(std::int32_t denomination, int variant) const {
    static const QImage none;
    const int row = ChipRow(denomination);
    if (row < 0 || variant < 0 || variant >= kVariants || pictures_.empty()) return none;
    return pictures_[static_cast<std::size_t>(row * kVariants + variant)];
}

} // namespace zjh
