/*
 * Checks ClampToInt32 and RoundHalfEven against tables of inputs and their expected int32 results.
 * It also checks that RoundHalfEven gives what std::nearbyint gives under the default to-nearest
 * mode, whichever floating-point rounding mode is in force during the call.
 */
#include "util/Numeric.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace zjh {
namespace {

// Any int64 outside the int32 range comes back as the nearer bound: kInt32Max + 1 and the int64
// maximum both give kInt32Max.
TEST(Numeric, ClampToInt32SaturatesAtBothEnds) {
    const struct {
        std::int64_t in;
        std::int32_t out;
    } cases[] = {
        {0, 0},
        {-7, -7},
        {kInt32Max, kInt32Max},
        {kInt32Min, kInt32Min},
        {std::int64_t{kInt32Max} + 1, kInt32Max},
        {std::int64_t{kInt32Min} - 1, kInt32Min},
        {std::numeric_limits<std::int64_t>::max(), kInt32Max},
        {std::numeric_limits<std::int64_t>::min(), kInt32Min},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampToInt32(c.in), c.out) << c.in;
}

// Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values past the int32
// range, infinities included, give the nearer bound, and NaN of either sign gives 0.
TEST(Numeric, RoundHalfEvenTakesHalvesToTheEvenNeighbourAndSaturates) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-2.5, -2},
        {3.5, 4},
        {-3.5, -4},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {-1.2, -1},
        {-1.7, -2},
        // The largest doubles below a half: a rounding through adding 0.5 would get these wrong.
        {0.49999999999999994, 0},
        {-0.49999999999999994, 0},
        {2147483646.5, 2147483646},
        {2147483647.4, kInt32Max},
        {2147483647.5, kInt32Max},
        {1e300, kInt32Max},
        {kInf, kInt32Max},
        {-2147483648.5, kInt32Min},
        {-2147483647.5, kInt32Min},
        {-2147483646.5, -2147483646},
        {-1e300, kInt32Min},
        {-kInf, kInt32Min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Numeric, RoundHalfEvenAgreesWithTheDefaultRoundingModeWhateverModeIsSet) {
    // The flight paths used to round with the current rounding mode; the shared rounding must give
    // their results under the default mode, and keep them when something changes the mode.
    const double samples[] = {0.5, 1.5, 2.5, -2.5, 7.49, -7.51, 1e9 + 0.5, 123456.5};
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (const double v : samples) {
            // The expected value is taken under the default mode first; only then is the mode
            // under test set for the call itself.
            ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
            const auto expected = static_cast<std::int32_t>(std::nearbyint(v));
            ASSERT_EQ(std::fesetround(mode), 0);
            const std::int32_t got = RoundHalfEven(v);
            // The default mode is put back before the check, so the next sample and any later test
            // start from it.
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(got, expected) << v << " in mode " << mode;
        }
    }
}

} // namespace
} // namespace zjh
