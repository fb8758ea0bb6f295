#pragma once
// The house's one clamp into 32 bits and one rounding, so that coin counts, flight steps, sprite
// pixels and skin formulas all saturate and round alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zjh {

inline constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A 64-bit intermediate saturated into 32 bits: an amount beyond them shows as the nearest limit
// instead of wrapping round to a wrong sign.
constexpr std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, kInt32Min, kInt32Max));
}

// Nearest integer with halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0), saturated into 32 bits; NaN
// is 0. Computed without the floating-point rounding mode, which a library could change, and
// without a cast of an out-of-range double, which is undefined.
inline std::int32_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    double r = std::floor(value);
    const double fraction = value - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    if (r >= static_cast<double>(kInt32Max)) return kInt32Max;
    if (r <= static_cast<double>(kInt32Min)) return kInt32Min;
    return static_cast<std::int32_t>(r);
}

} // namespace zjh
