#pragma once
// Small types shared by the layer manager and the sprite kinds.
#include <Qt>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zjh {

// Mouse buttons in the order the sprites number them.
enum class TMouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

// Modifier keys and the buttons held during a mouse event.
struct TShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

// A sprite's rectangle in control pixels, as floats; right and bottom are exclusive.
struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

// Nearest integer with halves to even (2.5 -> 2, 3.5 -> 4), clamped into int so that a wild float
// never turns into undefined behaviour.
inline int RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    double r = std::floor(value);
    const double fraction = value - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

} // namespace zjh
