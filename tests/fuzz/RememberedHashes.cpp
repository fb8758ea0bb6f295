// libsodium's password hashing, remembered for the service fuzzer. A hash's verdict depends on
// nothing but its inputs, and the inputs repeat: the same few passwords against the same few hashes
// in every input, each costing a mapping of memory and its release. These definitions stand in
// front of libsodium's for the whole fuzzer; each hash is still computed once, by libsodium, and the
// services still submit, queue and take every check as the server does. Built without coverage, so
// that a first and a repeated hash look alike to the fuzzer.
#include "tests/fuzz/RememberedHashes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <sodium.h>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Only so many are kept, since a raw datagram can carry any password.
constexpr std::size_t kRememberedHashes = 4096;

template <typename F> F* Sodium(const char* name) {
    static F* const real = reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
    if (!real) {
        std::fprintf(stderr, "libsodium has no %s\n", name);
        std::abort();
    }
    return real;
}

std::uint64_t matched = 0;

} // namespace

std::uint64_t PasswordsMatched() {
    return matched;
}

std::string NewPasswordHash(std::string_view password, unsigned long long ops, std::size_t memory) {
    using Hash = int(char*, const char*, unsigned long long, unsigned long long, size_t);
    char out[crypto_pwhash_STRBYTES];
    if (Sodium<Hash>("crypto_pwhash_str")(out, password.data(), password.size(), ops, memory) != 0) {
        std::fprintf(stderr, "cannot hash a password\n");
        std::abort();
    }
    return out;
}

extern "C" int crypto_pwhash_str_verify(const char* str, const char* const passwd,
                                        unsigned long long passwdlen) {
    using Verify = int(const char*, const char*, unsigned long long);
    static std::map<std::pair<std::string, std::string>, int> known;
    std::pair key{std::string(str, ::strnlen(str, crypto_pwhash_STRBYTES)), std::string(passwd, passwdlen)};
    const auto it = known.find(key);
    const int verdict =
        it != known.end() ? it->second : Sodium<Verify>("crypto_pwhash_str_verify")(str, passwd, passwdlen);
    if (it == known.end() && known.size() < kRememberedHashes) known.emplace(std::move(key), verdict);
    if (verdict == 0) ++matched;
    return verdict;
}

// Hashes for unknown accounts, whose result is thrown away, and the players' made once.
extern "C" int crypto_pwhash_str(char out[crypto_pwhash_STRBYTES], const char* const passwd,
                                 unsigned long long passwdlen, unsigned long long opslimit, size_t memlimit) {
    using Hash = int(char*, const char*, unsigned long long, unsigned long long, size_t);
    static std::map<std::tuple<std::string, unsigned long long, size_t>, std::string> known;
    std::tuple key{std::string(passwd, passwdlen), opslimit, memlimit};
    if (const auto it = known.find(key); it != known.end()) {
        std::memcpy(out, it->second.c_str(), it->second.size() + 1);
        return 0;
    }
    const int rc = Sodium<Hash>("crypto_pwhash_str")(out, passwd, passwdlen, opslimit, memlimit);
    if (rc == 0 && known.size() < kRememberedHashes) known.emplace(std::move(key), out);
    return rc;
}
