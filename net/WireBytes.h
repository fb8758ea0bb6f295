#pragma once
// Little-endian field access for the wire records. Callers check the record's length before they
// read and size the buffer before they write, so these helpers only assert the bounds; keeping the
// check in one place per record makes the length rules easy to audit.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zjh::wire {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline void putU8(std::span<std::uint8_t> b, std::size_t at, std::uint8_t v) {
    assert(at < b.size());
    b[at] = v;
}

inline void putU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    assert(at + 2 <= b.size());
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void putU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    assert(at + 4 <= b.size());
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void putI32(std::span<std::uint8_t> b, std::size_t at, std::int32_t v) {
    putU32(b, at, static_cast<std::uint32_t>(v));
}

inline std::uint8_t getU8(ByteView b, std::size_t at) {
    assert(at < b.size());
    return b[at];
}

inline std::uint16_t getU16(ByteView b, std::size_t at) {
    assert(at + 2 <= b.size());
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t getU32(ByteView b, std::size_t at) {
    assert(at + 4 <= b.size());
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

inline std::int32_t getI32(ByteView b, std::size_t at) {
    return static_cast<std::int32_t>(getU32(b, at));
}

} // namespace zjh::wire
