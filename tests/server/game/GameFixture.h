#pragma once
// Shared pieces of the game tests: an accounts database in memory, known decks, and readers for
// the records a table or the service produced.
#include "net/uZjhProtocol.h"
#include "rules/Hand.h"
#include "server/core/Accounts.h"
#include "server/core/Log.h"
#include "server/core/Settings.h"
#include "server/game/Deck.h"
#include "server/game/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

namespace zjh::server::test {

// "AS KH 3D" as card values; see the hand tests for the notation.
inline Cards cards(std::string_view text) {
    constexpr std::string_view ranks = "23456789TJQKA";
    constexpr std::string_view suits = "DCHS";
    Cards c{};
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<int>(suits.find(text[i * 3 + 1]) * 13 + ranks.find(text[i * 3]));
    return c;
}

// A deck that deals the given hands in turn (first dealt seat first), then the other cards.
inline DeckSource fixedDeck(std::vector<Cards> hands) {
    return [hands] {
        Deck d{};
        std::vector<int> order;
        for (const Cards& h : hands)
            order.insert(order.end(), h.begin(), h.end());
        for (int v = 0; v < 52; ++v)
            if (std::find(order.begin(), order.end(), v) == order.end()) order.push_back(v);
        std::copy(order.begin(), order.end(), d.begin());
        return d;
    };
}

// Every record of one kind that reached one user.
template <class Record> std::vector<Record> received(const std::vector<Outgoing>& out, std::uint32_t userId) {
    std::vector<Record> found;
    for (const Outgoing& o : out)
        if (o.UserId == userId)
            if (auto r = decode<Record>(o.Bytes)) found.push_back(*r);
    return found;
}

template <class Record> std::optional<Record> last(const std::vector<Outgoing>& out, std::uint32_t userId) {
    auto all = received<Record>(out, userId);
    if (all.empty()) return std::nullopt;
    return all.back();
}

class Quiet : public ::testing::Test {
protected:
    Quiet() { SetLogEnabled(false); }
};

} // namespace zjh::server::test
