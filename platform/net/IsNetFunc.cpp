#include "platform/net/IsNetFunc.h"

#include <arpa/inet.h>

namespace zjh {

std::uint32_t IsNetFunc::StrToAddress(std::string_view text) {
    return ParseAddress(text).value_or(0);
}

std::optional<std::uint32_t> IsNetFunc::ParseAddress(std::string_view text) {
    // inet_pton takes only the strict dotted-quad form, unlike inet_addr, which also accepts
    // octal, hex and shortened forms that a typed address should not mean.
    const std::string copy(text);
    unsigned char bytes[4] = {};
    if (inet_pton(AF_INET, copy.c_str(), bytes) != 1) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string IsNetFunc::AddressToStr(std::uint32_t address) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out += '.';
        out += std::to_string((address >> (8 * i)) & 0xFF);
    }
    return out;
}

} // namespace zjh
