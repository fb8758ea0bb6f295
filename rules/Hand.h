#pragma once
// Three-card hands, their order and their names. A card value v has rank v mod 13 (0 is "2", 12 is
// "A") and suit v div 13; suits decide the type of a hand (flush or not) but never break a tie.
//
// Types from high to low: three of a kind, straight flush, flush, straight, pair, high card. The
// ace is high, except in A-2-3, the lowest straight; Q-K-A is the highest. Within a type the cards
// are compared from the most significant down (for a pair: the pair, then the odd card). A 2-3-5
// of mixed suits is a high card that beats three of a kind and nothing else.
//
// The server decides every comparison with these rules; the client only names what it was shown,
// from the same code, so a name can never disagree with a result.
#include <array>
#include <cstdint>
#include <string_view>

namespace zjh {

enum class HandType : std::uint8_t { HighCard, Pair, Straight, Flush, StraightFlush, Triple };

using Cards = std::array<int, 3>;

struct HandRank {
    HandType Type = HandType::HighCard;
    // Ranks in the order they are compared; an A-2-3 straight counts its ace below the 2.
    std::array<int, 3> Keys{};
    bool MixedTwoThreeFive = false;
};

// Every card must be 0 to 51 and the three different; other input gives an arbitrary rank.
HandRank RankHand(const Cards& cards);

// Positive when `a` beats `b`, negative when `b` beats `a`, 0 for hands of equal strength.
int CompareHands(const Cards& a, const Cards& b);

// Whether the three values are cards of one deck: each 0 to 51, no two the same.
bool IsHand(const Cards& cards);

// What players call a type (UTF-8): 豹子, 顺金, 金花, 顺子, 对子, 散牌.
std::string_view HandTypeName(HandType type);

// The name of a hand (UTF-8): its type's name, or "235" for the mixed 2-3-5 that beats 豹子.
// Empty when the values are no hand, as a garbled record may carry.
std::string_view HandName(const Cards& cards);

} // namespace zjh
