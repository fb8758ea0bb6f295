#pragma once
// How close a decoded picture is to the one sent: the peak signal-to-noise ratio in decibels over
// equally long byte pictures, 99 for identical ones.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zjh::test {

inline double Psnr(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace zjh::test
