#pragma once
// The plain rectangle and point the skin layouts, the seats and the flight paths are given in:
// whole pixels, no Qt, so the table model and the bots can use them too.
#include <cstdint>

namespace zjh {

struct TsRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TsRect&, const TsRect&) = default;
};

struct TTablePoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TTablePoint&, const TTablePoint&) = default;
};

} // namespace zjh
