#pragma once
// The one argument a lobby starts the client with: "address|port|position|user id|password".
// The address is the IPv4 address's four bytes in network order read as a little-endian unsigned
// integer (127.0.0.1 is 16777343). Fields end at "|" and also at any blank or control character; a
// field in double quotes may hold both. Fields after the fifth are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zjh {

struct LaunchArgument {
    std::uint32_t serverAddress = 0;
    std::uint16_t serverPort = 0;
    std::int32_t position = 0;
    std::uint32_t userId = 0;
    std::string password; // as written (UTF-8 on this system)

    std::int32_t TableNumber() const { return position / 6; }
};

// How the argument looks, for messages.
inline constexpr std::string_view kLaunchArgumentForm = "address|port|position|user id|password";

// The parsed argument, or nothing with `error` saying what is wrong. The address keeps the low 32
// bits of a 64-bit number and the port the low 16 bits of a 32-bit one, as lobbies write them; a
// port that comes out as 0 cannot be reached and is refused.
std::optional<LaunchArgument> ParseLaunchArgument(std::string_view text, std::string& error);

} // namespace zjh
