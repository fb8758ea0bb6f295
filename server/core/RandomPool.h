#pragma once
// Random numbers no one may predict (table keys, connection ids, the deck's order), taken from a
// small buffer of the kernel's random bytes. Asking the kernel for every number costs a system
// call each; one call fills the buffer for dozens. Each thread has its own buffer, and every byte
// handed out is wiped from it, so what is left in memory never tells a number already used.
#include <cstdint>

namespace zjh::server {

std::uint32_t RandomU32();
// A number from 0 to `bound` - 1, every one as likely (0 when `bound` is below 2).
std::uint32_t RandomBelow(std::uint32_t bound);

} // namespace zjh::server
