#include "table/ChipLot.h"

#include <gtest/gtest.h>

#include <limits>

namespace zjh {
namespace {

TEST(ChipLot, DecomposeTable) {
    struct Case {
        std::int64_t amount;
        TChipLot lot;
    };
    const Case cases[] = {
        {1, {1, 1, 0}},
        {4, {1, 4, 0}},
        {5, {5, 1, 0}},
        {9, {5, 1, 4}},
        {10, {10, 1, 0}},
        {49, {10, 4, 9}},
        {75, {50, 1, 25}},
        {99999, {50000, 1, 49999}},
        {100000, {100000, 1, 0}},
        {500000, {100000, 5, 0}},
        {12345, {10000, 1, 2345}},
        {199999999, {100000, 1999, 99999}},
        // Beyond the laid-out range: as the largest laid-out amount.
        {std::numeric_limits<std::int32_t>::max(), {100000, 1999, 99999}},
        {std::numeric_limits<std::int64_t>::max(), {100000, 1999, 99999}},
        // Nothing to lay out.
        {0, {0, 0, 0}},
        {-5, {0, 0, 0}},
        {std::numeric_limits<std::int32_t>::min(), {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decompose(c.amount), c.lot) << c.amount;
}

// Lays out `amount` the way the chip throw does; returns the chips of each denomination.
std::vector<std::pair<std::int32_t, std::int32_t>> LayOut(std::int64_t amount) {
    std::vector<std::pair<std::int32_t, std::int32_t>> chips;
    std::int64_t rest = amount;
    while (rest > 0) {
        const TChipLot lot = Decompose(rest);
        chips.emplace_back(lot.Denomination, lot.Count);
        rest = lot.Rest;
    }
    return chips;
}

TEST(ChipLot, LayingOutWholeAmounts) {
    using Chips = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(LayOut(12345), (Chips{{10000, 1}, {1000, 2}, {100, 3}, {10, 4}, {5, 1}}));
    EXPECT_EQ(LayOut(75), (Chips{{50, 1}, {10, 2}, {5, 1}}));
    EXPECT_EQ(LayOut(1000000), (Chips{{100000, 10}}));
    EXPECT_TRUE(LayOut(-5).empty());
    // The largest 32-bit amount ends with a bounded number of chips.
    int total = 0;
    for (const auto& [d, n] : LayOut(std::numeric_limits<std::int32_t>::max()))
        total += n;
    EXPECT_EQ(total, 1999 + 1 + 4 + 1 + 4 + 1 + 4 + 1 + 4 + 1 + 4);
}

TEST(ChipLot, RowsOfTheSheet) {
    EXPECT_EQ(ChipRow(1), 0);
    EXPECT_EQ(ChipRow(500000), 11);
    EXPECT_EQ(ChipRow(7), -1);
}

} // namespace
} // namespace zjh
