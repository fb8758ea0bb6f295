#include "table/ChipLot.h"

#include <algorithm>

namespace zjh {

TChipLot Decompose(std::int64_t amount) {
    if (amount <= 0) return {};
    const auto a = static_cast<std::int32_t>(std::min<std::int64_t>(amount, kMaxLaidOut));
    // Below 5 the amount is paid in ones; otherwise in the largest denomination it reaches, the
    // 500000 chip excepted: amounts from 100000 up always use the 100000 chip.
    std::int32_t d = 1;
    for (std::size_t i = 0; i + 1 < kChipValues.size(); ++i)
        if (a >= kChipValues[i]) d = kChipValues[i];
    return {d, a / d, a % d};
}

int ChipRow(std::int32_t denomination) {
    const auto* it = std::find(kChipValues.begin(), kChipValues.end(), denomination);
    return it == kChipValues.end() ? -1 : static_cast<int>(it - kChipValues.begin());
}

} // namespace zjh
