#include "server/game/Deck.h"

#include <numeric>
#include <sodium.h>
#include <stdexcept>
#include <utility>

namespace zjh::server {

Deck ShuffledDeck() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    Deck d;
    std::iota(d.begin(), d.end(), 0);
    // Fisher-Yates with an unbiased bound for every draw.
    for (std::uint32_t i = 51; i > 0; --i)
        std::swap(d[i], d[randombytes_uniform(i + 1)]);
    return d;
}

} // namespace zjh::server
