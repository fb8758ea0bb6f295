#pragma once
// libsodium's password hashing as the service fuzzer sees it: each distinct hash computed once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How many password checks found their password, since the fuzzer started.
std::uint64_t PasswordsMatched();
// A new hash of the password with a salt of its own, where crypto_pwhash_str would give the one it
// made before.
std::string NewPasswordHash(std::string_view password, unsigned long long ops, std::size_t memory);
