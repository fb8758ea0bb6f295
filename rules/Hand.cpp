/*
 * Ranks three cards into a type and comparison keys, and compares or names hands by that rank.
 * RankHand sorts the ranks high to low and picks the first matching type from triple down,
 * rewriting the keys for A-2-3 and for pairs. CompareHands ranks both hands, applies the mixed
 * 2-3-5 exception, then compares types and keys in turn. HandName runs IsHand first because
 * RankHand assumes valid cards.
 */
#include "rules/Hand.h"

#include <algorithm>
#include <functional>

namespace zjh {

HandRank RankHand(const Cards& cards) {
    // Sorting high first puts equal ranks side by side, which the triple and pair tests below rely
    // on.
    std::array<int, 3> r{cards[0] % 13, cards[1] % 13, cards[2] % 13};
    std::sort(r.begin(), r.end(), std::greater<>());
    const bool flush = cards[0] / 13 == cards[1] / 13 && cards[1] / 13 == cards[2] / 13;
    const bool run = r[0] == r[1] + 1 && r[1] == r[2] + 1;
    // A-2-3 sorts as A, 3, 2; its ace plays below the 2, so its keys are 3, 2, "1".
    const bool lowRun = r[0] == 12 && r[1] == 1 && r[2] == 0;

    HandRank h;
    h.Keys = r;
    if (r[0] == r[2]) {
        h.Type = HandType::Triple;
    } else if (run || lowRun) {
        h.Type = flush ? HandType::StraightFlush : HandType::Straight;
        if (lowRun) h.Keys = {1, 0, -1};
    } else if (flush) {
        h.Type = HandType::Flush;
    } else if (r[0] == r[1] || r[1] == r[2]) {
        h.Type = HandType::Pair;
        // After sorting, the middle rank always belongs to the pair: K-4-4 gives pair 4, odd K.
        const int pair = r[1];
        const int odd = r[0] == r[1] ? r[2] : r[0];
        h.Keys = {pair, odd, -1};
    } else {
        h.Type = HandType::HighCard;
        // Ranks 3, 1, 0 are 5, 3, 2; a suited 2-3-5 is a flush and never reaches this branch.
        h.MixedTwoThreeFive = r[0] == 3 && r[1] == 1 && r[2] == 0;
    }
    return h;
}

int CompareHands(const Cards& a, const Cards& b) {
    const HandRank x = RankHand(a);
    const HandRank y = RankHand(b);
    // Checked before the types, since HighCard would otherwise lose to Triple.
    if (x.MixedTwoThreeFive && y.Type == HandType::Triple) return 1;
    if (y.MixedTwoThreeFive && x.Type == HandType::Triple) return -1;
    if (x.Type != y.Type) return x.Type > y.Type ? 1 : -1;
    for (std::size_t i = 0; i < 3; ++i)
        if (x.Keys[i] != y.Keys[i]) return x.Keys[i] > y.Keys[i] ? 1 : -1;
    return 0;
}

bool IsHand(const Cards& cards) {
    for (const int v : cards)
        if (v < 0 || v > 51) return false;
    return cards[0] != cards[1] && cards[1] != cards[2] && cards[0] != cards[2];
}

std::string_view HandTypeName(HandType type) {
    switch (type) {
    case HandType::Triple:
        return "豹子";
    case HandType::StraightFlush:
        return "顺金";
    case HandType::Flush:
        return "金花";
    case HandType::Straight:
        return "顺子";
    case HandType::Pair:
        return "对子";
    case HandType::HighCard:
        break;
    }
    return "散牌";
}

std::string_view HandName(const Cards& cards) {
    if (!IsHand(cards)) return {};
    const HandRank rank = RankHand(cards);
    return rank.MixedTwoThreeFive ? std::string_view("235") : HandTypeName(rank.Type);
}

} // namespace zjh
