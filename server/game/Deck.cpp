#include "server/game/Deck.h"

#include "server/core/RandomPool.h"

#include <numeric>
#include <utility>

namespace zjh::server {

Deck ShuffledDeck() {
    Deck d;
    std::iota(d.begin(), d.end(), 0);
    // Fisher-Yates with an unbiased bound for every draw.
    for (std::uint32_t i = 51; i > 0; --i)
        std::swap(d[i], d[RandomBelow(i + 1)]);
    return d;
}

} // namespace zjh::server
