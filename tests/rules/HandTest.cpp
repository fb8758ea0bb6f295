#include "rules/Hand.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zjh {
namespace {

// "AS KH 3D": rank 2-9, T, J, Q, K, A; suit D, C, H, S in the order of the card coding.
Cards hand(std::string_view text) {
    constexpr std::string_view ranks = "23456789TJQKA";
    constexpr std::string_view suits = "DCHS";
    Cards c{};
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<int>(suits.find(text[i * 3 + 1]) * 13 + ranks.find(text[i * 3]));
    return c;
}

TEST(Hand, RecognisesEveryType) {
    const struct {
        const char* cards;
        HandType type;
    } cases[] = {
        {"7S 7D 7H", HandType::Triple},        {"QH KH AH", HandType::StraightFlush},
        {"AC 2C 3C", HandType::StraightFlush}, {"2S 3S 5S", HandType::Flush},
        {"QH KD AS", HandType::Straight},      {"3D AC 2H", HandType::Straight},
        {"KD AC 2H", HandType::HighCard},      {"9C 9D 2S", HandType::Pair},
        {"2D 3C 5H", HandType::HighCard},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RankHand(hand(c.cards)).Type, c.type) << c.cards;
    EXPECT_TRUE(RankHand(hand("2D 3C 5H")).MixedTwoThreeFive);
    EXPECT_TRUE(RankHand(hand("2D 3D 5H")).MixedTwoThreeFive) << "two of a suit are still mixed";
    EXPECT_FALSE(RankHand(hand("2S 3S 5S")).MixedTwoThreeFive);
}

TEST(Hand, EveryTypeBeatsEveryLowerType) {
    // The weakest and the strongest hand of each type, from high card up.
    const struct {
        const char* weakest;
        const char* strongest;
    } types[] = {
        {"2D 4C 5H", "AD KC JH"}, {"2D 2C 3H", "AD AC KH"}, {"AD 2C 3H", "QD KC AH"},
        {"2S 3S 5S", "AS KS JS"}, {"AC 2C 3C", "QH KH AH"}, {"2D 2C 2H", "AD AC AH"},
    };
    for (std::size_t hi = 0; hi < std::size(types); ++hi)
        for (std::size_t lo = 0; lo < hi; ++lo) {
            EXPECT_GT(CompareHands(hand(types[hi].weakest), hand(types[lo].strongest)), 0)
                << hi << " vs " << lo;
            EXPECT_LT(CompareHands(hand(types[lo].strongest), hand(types[hi].weakest)), 0)
                << lo << " vs " << hi;
        }
}

TEST(Hand, ComparesWithinATypeCardByCardAndIgnoresSuits) {
    const struct {
        const char* a;
        const char* b;
        int expected; // sign of CompareHands(a, b)
    } cases[] = {
        {"AD KC 3H", "AS QH JD", 1},  // the second card decides
        {"AD KC 3H", "AS KH 2D", 1},  // the third card decides
        {"AD KC 3H", "AS KH 3D", 0},  // same ranks, other suits
        {"9D 9C 2H", "8S 8H AD", 1},  // the pair before the odd card
        {"8D 8C AH", "8S 8H KD", 1},  // then the odd card
        {"8D 8C KH", "8S 8H KD", 0},  // equal pairs
        {"AD AC AH", "KS KH KD", 1},  // three of a kind by rank
        {"2D 3C 4H", "AS 2H 3D", 1},  // A-2-3 is the lowest straight
        {"QD KC AH", "JS QH KD", 1},  // Q-K-A the highest
        {"QD KC AH", "QS KH AD", 0},  // straights tie on ranks
        {"QH KH AH", "QS KS AS", 0},  // straight flushes too
        {"AH 2H 3H", "2S 3S 4S", -1}, // the ace of A-2-3 plays low in a straight flush as well
        {"AS KS 9S", "AH KH 8H", 1},  // flushes card by card
        {"KD AC 2H", "AD KC 3H", -1}, // K-A-2 is no straight, just an ace high
    };
    for (const auto& c : cases) {
        const int got = CompareHands(hand(c.a), hand(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
        const int back = CompareHands(hand(c.b), hand(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Hand, MixedTwoThreeFiveBeatsThreeOfAKindAndNothingElse) {
    const Cards twoThreeFive = hand("2D 3C 5H");
    const struct {
        const char* other;
        int expected;
    } cases[] = {
        {"AD AC AH", 1},  {"2S 2C 2H", 1},  {"2S 2C 3H", -1}, {"4D 2C 6H", -1},
        {"AC 2C 3C", -1}, {"2S 3S 5S", -1}, {"AD 2S 3H", -1}, {"2S 3H 5D", 0},
    };
    for (const auto& c : cases) {
        const int got = CompareHands(twoThreeFive, hand(c.other));
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.other;
    }
    EXPECT_LT(CompareHands(hand("2S 3S 5S"), hand("2D 2C 2H")), 0) << "a suited 2-3-5 is a plain flush";
}

TEST(Hand, NamesEveryHandAsPlayersDo) {
    const struct {
        const char* cards;
        std::string_view name;
    } cases[] = {
        {"7S 7D 7H", "豹子"}, {"2D 2C 2H", "豹子"}, // the lowest three of a kind is still one
        {"QH KH AH", "顺金"}, {"AC 2C 3C", "顺金"}, // A-2-3 runs in one suit too
        {"2S 3S 5S", "金花"},                       // a suited 2-3-5 is an ordinary flush
        {"AS KS 9S", "金花"}, {"QH KD AS", "顺子"}, {"3D AC 2H", "顺子"}, {"9C 9D 2S", "对子"},
        {"AD AC 3H", "对子"}, {"KD AC 2H", "散牌"}, // K-A-2 does not run round the corner
        {"2D 3C 5H", "235"},  {"5S 2H 3H", "235"},  // two of one suit still count as mixed
        {"2D 4C 5H", "散牌"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandName(hand(c.cards)), c.name) << c.cards;
}

TEST(Hand, NamesNothingThatIsNoHand) {
    const Cards bad[] = {{-1, 5, 9}, {0, 1, 52}, {4, 4, 9}, {4, 9, 4}, {9, 8, 9}, {-13, -26, -39}};
    for (const Cards& c : bad)
        EXPECT_EQ(HandName(c), "") << c[0] << " " << c[1] << " " << c[2];
    EXPECT_TRUE(IsHand({0, 13, 51}));
}

} // namespace
} // namespace zjh
