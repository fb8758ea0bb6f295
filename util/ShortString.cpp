/*
 * Packs text into a length-prefixed field and reads it back, bounding the length by the field and
 * by 255.
 */
#include "util/ShortString.h"

#include <algorithm>

namespace zjh {

void putShortString(std::span<std::uint8_t> field, std::string_view text) {
    if (field.empty()) return;
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    // A 10-byte field given 20 bytes keeps 9 of them, with 9 in the length byte.
    const std::size_t n = std::min({text.size(), field.size() - 1, std::size_t{255}});
    field[0] = static_cast<std::uint8_t>(n);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, field.begin() + 1);
}

std::string getShortString(std::span<const std::uint8_t> field) {
    if (field.empty()) return {};
    const std::size_t n = std::min<std::size_t>(field[0], field.size() - 1);
    return std::string(reinterpret_cast<const char*>(field.data() + 1), n);
}

} // namespace zjh
