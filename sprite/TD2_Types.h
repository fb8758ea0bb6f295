#pragma once
// Small types shared by the layer manager and the sprite kinds.
// A sprite's float rectangle becomes pixels through the house's RoundHalfEven.
#include "util/Numeric.h"

#include <Qt>
#include <cstdint>

namespace zjh {

// Mouse buttons in the order the sprites number them.
enum class TMouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

// Modifier keys and the buttons held during a mouse event.
struct TShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

// What a label's or a number's Alignment byte holds; any other value draws nothing.
inline constexpr std::uint8_t kAlignLeft = 0;
inline constexpr std::uint8_t kAlignRight = 1;
inline constexpr std::uint8_t kAlignCenter = 2;

// A sprite's rectangle in control pixels, as floats; right and bottom are exclusive.
struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

} // namespace zjh
