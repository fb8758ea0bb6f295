#pragma once
// The 52 card values in a fresh order from libsodium's generator, whose output cannot be predicted
// from earlier deals.
#include <array>
#include <functional>

namespace zjh::server {

using Deck = std::array<int, 52>;
// Tables take their decks from a source so that tests can deal known hands.
using DeckSource = std::function<Deck()>;

Deck ShuffledDeck();

} // namespace zjh::server
