#pragma once
// Short strings: the fixed-width text fields of the wire and of the data files. A field of n + 1
// bytes holds a length byte, then up to n bytes of GBK text, then zeros. Text stays as raw GBK
// bytes here; converting to and from QString happens only in util/Gbk.h.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zjh {

// Writes `text` into `field` (n + 1 bytes): cut to n bytes, even inside a double-byte character,
// because the receiver counts bytes, not characters. Unused bytes become zero. An empty field is
// left alone.
void putShortString(std::span<std::uint8_t> field, std::string_view text);

// Reads the text of `field` (n + 1 bytes). A length byte that claims more than the field holds
// yields what the field holds; nothing outside the field is read.
std::string getShortString(std::span<const std::uint8_t> field);

} // namespace zjh
