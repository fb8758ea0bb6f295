/*
 * Turns the lobby's launch text into a LaunchArgument. It splits the text at "|", reads the first
 * four fields as whole decimal numbers and narrows them to the struct's widths. The fifth field is
 * kept as the password, and a port that comes out as 0 is refused.
 */
#include "app/LaunchArgument.h"

#include "util/TsIni.h"

#include <charconv>
#include <vector>

namespace zjh {
namespace {

// A whole decimal number of type T, sign allowed; nothing for anything else.
template <class T> std::optional<T> decimal(std::string_view text) {
    T value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // One leading "+" is skipped by hand because from_chars takes only "-". An empty field or a
    // lone "+" leaves first == last and is refused.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

} // namespace

std::optional<LaunchArgument> ParseLaunchArgument(std::string_view text, std::string& error) {
    const std::vector<std::string> fields = SplitDelimitedText(text, '|');
    if (fields.size() < 5) {
        error = "the launch argument has " + std::to_string(fields.size()) + " field(s), five are needed";
        return std::nullopt;
    }
    const auto address = decimal<std::int64_t>(fields[0]);
    const auto port = decimal<std::int32_t>(fields[1]);
    const auto position = decimal<std::int32_t>(fields[2]);
    const auto userId = decimal<std::int32_t>(fields[3]);
    const auto bad = [&](const char* what, const std::string& value) {
        error = std::string("the ") + what + " \"" + value + "\" is not a number";
        return std::nullopt;
    };
    // The fields are checked in field order, so the message names the first bad one.
    if (!address) return bad("address", fields[0]);
    if (!port) return bad("port", fields[1]);
    if (!position) return bad("position", fields[2]);
    if (!userId) return bad("user id", fields[3]);

    LaunchArgument a;
    // Only the low 32 bits of the 64-bit number are kept: -1 becomes 4294967295, and 4294967296
    // becomes 0.
    a.serverAddress = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*address));
    // Only the low 16 bits are kept: 70000 comes out as 4464, and 65536 as 0, which the check
    // below refuses.
    a.serverPort = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*port));
    a.position = *position;
    a.userId = static_cast<std::uint32_t>(*userId);
    a.password = fields[4];
    if (a.serverPort == 0) {
        error = "the port " + fields[1] + " cannot be reached (it comes out as 0)";
        return std::nullopt;
    }
    return a;
}

} // namespace zjh
