#include "server/game/Deck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zjh::server {
namespace {

TEST(Deck, HoldsEveryCardOnceAndComesInAFreshOrder) {
    const Deck a = ShuffledDeck();
    Deck sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int v = 0; v < 52; ++v)
        EXPECT_EQ(sorted[v], v);
    // Two equal orders in a row would take 52! to 1 odds; a broken generator repeats itself.
    EXPECT_NE(ShuffledDeck(), a);
}

} // namespace
} // namespace zjh::server
