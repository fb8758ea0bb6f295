#pragma once
// Builds expected datagrams by hand, field after field in wire order. Tests
// compare encoder output against these so that a wrong offset in the code under test cannot hide
// behind the same mistake in the expectation.
#include <cstdint>
#include <string>
#include <vector>

namespace zjh::testing {

class ByteBuilder final {
public:
    ByteBuilder& u8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    ByteBuilder& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    ByteBuilder& i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    ByteBuilder& zeros(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // A text field of `width` bytes holding `text` exactly (the caller passes the already cut text).
    ByteBuilder& text(const std::string& text, std::size_t width) {
        u8(static_cast<std::uint8_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return zeros(width - 1 - text.size());
    }
    ByteBuilder& raw(const std::vector<std::uint8_t>& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> bytes() const { return bytes_; }
    operator std::vector<std::uint8_t>() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace zjh::testing
