#pragma once
// Account names are kept in UTF-8; room records carry GBK. The conversion lives in its own unit so
// that the room service itself stays free of Qt headers and their keyword macros.
#include <string>
#include <string_view>

namespace zjh::server {

std::string GbkFromUtf8(std::string_view utf8);

} // namespace zjh::server
