#pragma once
// The gift batch counts: how many of a gift one click may give. Read once from
// <config>/Global.ini, keys "0" to "20" of section "BatchGiveCount"; a missing file, key or
// number reads as 0, and the table offers every count above 0 in key order.
#include <array>
#include <cstdint>
#include <string>

namespace zjh {

class TCFG final {
public:
    static constexpr std::size_t kCounts = 21;

    // `configDir`: the executable's folder + "config", without a trailing separator.
    explicit TCFG(const std::string& configDir);

    std::array<std::int32_t, kCounts> BatchCounts{};
};

} // namespace zjh
