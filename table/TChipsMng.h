#pragma once
// The chip pictures, cut once from the chip sheet: 12 rows, one per denomination (1 to 500000),
// by 18 columns, each a variant of the chip. Each variant has its own transparent colour, the
// colour of pixel (1, 1) of its smallest chip; every pixel of that colour is transparent in all
// twelve pictures of the variant.
#include "table/ChipLot.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

namespace zjh {

class TChipsMng final {
public:
    static constexpr QSize kChipSize{40, 32};
    static constexpr int kVariants = 18;
    static constexpr int kRows = 12;

    // Cuts the sheet `fileName`. A missing or unreadable sheet gives fully transparent chips; a
    // small one leaves the cells it does not cover transparent.
    explicit TChipsMng(const QString& fileName);

    // The chip of `denomination` in `variant` (0 to 17); null for anything else.
    const QImage& ChipPicture(std::int32_t denomination, int variant) const;

    // The chips that make up `amount` (see ChipLot.h).
    static TChipLot Decompose(std::int64_t amount) { return zjh::Decompose(amount); }

private:
    // Cut from the sheet without a copy; a chip's transparency is made when it is first asked for,
    // as few of the 216 are ever shown.
    mutable std::vector<QImage> pictures_; // row-major: row * kVariants + variant
    mutable std::vector<bool> keyed_;
    std::array<QRgb, kVariants> keys_{};
};

} // namespace zjh
