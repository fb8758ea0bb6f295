#pragma once
// Address conversion for the links and the launch argument. The 32-bit address form is the IPv4
// address's four bytes in network order read as a little-endian number: "127.0.0.1" is 16777343.
// It is the form SendTo takes and the lobby passes on the command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zjh {

class IsNetFunc final {
public:
    // The address form of dotted text such as "192.168.1.10", or 0 for anything else (0.0.0.0 is
    // never a server, so callers can treat 0 as "no address").
    static std::uint32_t StrToAddress(std::string_view text);
    // The same, telling a malformed text from 0.0.0.0, for callers that may bind to every address.
    static std::optional<std::uint32_t> ParseAddress(std::string_view text);

    // Dotted text of an address in that form.
    static std::string AddressToStr(std::uint32_t address);
};

} // namespace zjh
