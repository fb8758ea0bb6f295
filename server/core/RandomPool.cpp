#include "server/core/RandomPool.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace zjh::server {
namespace {

// The most the kernel gives in one call without being interrupted.
constexpr std::size_t kPoolBytes = 256;

struct Pool {
    std::array<unsigned char, kPoolBytes> bytes{};
    std::size_t used = kPoolBytes;
    ~Pool() { sodium_memzero(bytes.data(), bytes.size()); }
};

thread_local Pool pool;

} // namespace

std::uint32_t RandomU32() {
    std::uint32_t value = 0;
    if (pool.used + sizeof value > pool.bytes.size()) {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
        randombytes_buf(pool.bytes.data(), pool.bytes.size());
        pool.used = 0;
    }
    std::memcpy(&value, pool.bytes.data() + pool.used, sizeof value);
    sodium_memzero(pool.bytes.data() + pool.used, sizeof value);
    pool.used += sizeof value;
    return value;
}

std::uint32_t RandomBelow(std::uint32_t bound) {
    if (bound < 2) return 0;
    // Values below 2^32 mod bound would make the low results likelier: they are drawn again.
    const std::uint32_t least = static_cast<std::uint32_t>(-bound) % bound;
    std::uint32_t r = RandomU32();
    while (r < least)
        r = RandomU32();
    return r % bound;
}

} // namespace zjh::server
