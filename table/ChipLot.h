#pragma once
// Which chips make up an amount of coins. An amount is laid out one denomination at a time:
// Decompose gives the denomination for the amount, how many chips of it, and the rest, on which
// the caller repeats until the rest is 0.
#include <array>
#include <cstdint>

namespace zjh {

// The chip of each row of the chip sheet, smallest first.
inline constexpr std::array<std::int32_t, 12> kChipValues{1,    5,    10,    50,    100,    500,
                                                          1000, 5000, 10000, 50000, 100000, 500000};

struct TChipLot {
    std::int32_t Denomination = 0; // 0: no chip at all
    std::int32_t Count = 0;
    std::int32_t Rest = 0;
    friend bool operator==(const TChipLot&, const TChipLot&) = default;
};

// The largest amount laid out chip by chip; anything above is laid out as this amount, so a
// wild amount from the network never makes more than about two thousand chips.
inline constexpr std::int32_t kMaxLaidOut = 199999999;

// Amounts of 0 or less give no chip and no rest, so the caller's loop ends at once.
TChipLot Decompose(std::int64_t amount);

// The row of the chip sheet that holds `denomination`, or -1.
int ChipRow(std::int32_t denomination);

} // namespace zjh
