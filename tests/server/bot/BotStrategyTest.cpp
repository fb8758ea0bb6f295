/*
 * Table-driven checks of the two bot decision functions: ReadBotHand turns three card codes into a
 * hand kind and a deciding rank, and DecideTurn turns a BotSituation into a move with an optional
 * amount. Each case pairs an input with the exact expected result, so an equality failure names
 * the case by its codes or its description.
 */
#include "server/bot/BotStrategy.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

// Cards: rank = v mod 13 (0 is "2", 12 is "A"), suit = v div 13.
constexpr int card(int rank, int suit) {
    // For example, card(5, 3) is 3 * 13 + 5 = 44, a "7" of suit 3. The valid codes are 0 to 51,
    // which is why 52 to 54 appear among the garbled cases.
    return suit * 13 + rank;
}

TEST(BotHand, ReadsEveryKind) {
    struct Case {
        // The three codes may come in any order; the Q-K-A case lists them as Q, A, K.
        std::array<int, 3> cards;
        // The second field is the deciding rank. In the A-2-3 runs it is 1, the "3", not the ace,
        // so A-2-3 ranks below 4-5-6 (rank 6).
        BotHand expected;
    } cases[] = {
        {{card(5, 0), card(5, 1), card(5, 3)}, {BotHandKind::Triple, 5}},
        {{card(10, 2), card(12, 2), card(11, 2)}, {BotHandKind::StraightFlush, 12}}, // Q-K-A
        {{card(12, 1), card(0, 1), card(1, 1)}, {BotHandKind::StraightFlush, 1}},    // A-2-3
        {{card(0, 3), card(7, 3), card(3, 3)}, {BotHandKind::Flush, 7}},
        {{card(12, 0), card(0, 1), card(1, 2)}, {BotHandKind::Straight, 1}}, // A-2-3 mixed
        {{card(4, 0), card(6, 1), card(5, 2)}, {BotHandKind::Straight, 6}},
        {{card(11, 0), card(12, 1), card(0, 2)}, {BotHandKind::HighCard, 12}}, // K-A-2 is no run
        {{card(3, 0), card(9, 1), card(9, 2)}, {BotHandKind::Pair, 9}},
        {{card(9, 0), card(9, 1), card(12, 2)}, {BotHandKind::Pair, 9}},
        {{card(0, 0), card(1, 1), card(3, 2)}, {BotHandKind::HighCard, 3}},
        // Garbled codes read as the weakest hand instead of reading out of range.
        {{-1, card(5, 1), card(5, 2)}, {BotHandKind::HighCard, 0}},
        {{52, 53, 54}, {BotHandKind::HighCard, 0}},
        {{card(5, 0), card(5, 0), card(5, 1)}, {BotHandKind::HighCard, 0}}, // one card twice
    };
    for (const auto& c : cases) {
        // Prints the three raw codes, because the expected value alone does not show which row
        // failed.
        EXPECT_EQ(ReadBotHand(c.cards), c.expected) << c.cards[0] << "," << c.cards[1] << "," << c.cards[2];
    }
}

TEST(BotStrategy, DecidesByHandTurnAndMoney) {
    const BotHand triple{BotHandKind::Triple, 4};
    // Rank 7 is a "9", so this is a pair of nines. The triple above, with rank 4, is three sixes.
    const BotHand pair{BotHandKind::Pair, 7};
    const BotHand ace{BotHandKind::HighCard, 12};
    // Rank 5 is a "7": a high card well below the ace.
    const BotHand seven{BotHandKind::HighCard, 5};
    // Units 10 blind / 20 open, one-bet maximum 100 unless a case says otherwise.
    auto at = [](bool looked, BotHand hand, int turn, std::int32_t coins, int dice, int opponents = 1) {
        // Field order: looked, hand, turn, blind unit, open unit, one-bet maximum, coins,
        // opponents, dice. The last field, the personal maximum, is left at its default here. The
        // rows that set it (19, 9, 39) spell out the whole situation instead of calling this
        // helper.
        return BotSituation{looked, hand, turn, 10, 20, 100, coins, opponents, dice};
    };
    struct Case {
        const char* what;
        BotSituation s;
        // An amount appears only for Follow and Raise. For example, a raise of twice the open unit
        // is 2 * 20 = 40. With units 40/80 the raise would be 160, over the maximum of 100, so
        // that row expects a follow of 80.
        BotDecision expected;
    } cases[] = {
        {"blind first turn, high dice: follow blind", at(false, {}, 1, 1000, 80), {BotMove::Follow, 10}},
        {"blind first turn, low dice: look", at(false, {}, 1, 1000, 10), {BotMove::Look}},
        {"blind second turn: always look", at(false, {}, 2, 1000, 99), {BotMove::Look}},
        {"cannot pay the blind unit: fold", at(false, {}, 1, 9, 99), {BotMove::Fold}},
        {"strong hand raises to twice the open unit", at(true, triple, 1, 1000, 50), {BotMove::Raise, 40}},
        {"raise capped by the one-bet maximum becomes a follow",
         BotSituation{true, triple, 1, 40, 80, 100, 1000, 1, 50},
         {BotMove::Follow, 80}},
        {"strong hand short of money for a raise follows",
         at(true, triple, 1, 30, 50),
         {BotMove::Follow, 20}},
        {"strong hand with one bet left compares", at(true, triple, 2, 30, 50), {BotMove::Compare}},
        {"pair follows on an early turn", at(true, pair, 2, 1000, 10), {BotMove::Follow, 20}},
        {"pair compares later on low dice", at(true, pair, 3, 1000, 10), {BotMove::Compare}},
        {"pair follows later on high dice", at(true, pair, 3, 1000, 90), {BotMove::Follow, 20}},
        {"ace high follows on the first turn", at(true, ace, 1, 1000, 10), {BotMove::Follow, 20}},
        {"ace high compares on low dice", at(true, ace, 2, 1000, 40), {BotMove::Compare}},
        {"weak high card folds when it cannot compare", at(true, seven, 1, 1000, 10), {BotMove::Fold}},
        {"weak high card compares on low dice", at(true, seven, 2, 1000, 10), {BotMove::Compare}},
        {"weak high card folds on high dice", at(true, seven, 2, 1000, 60), {BotMove::Fold}},
        {"no opponent left to compare with", at(true, seven, 2, 1000, 10, 0), {BotMove::Fold}},
        {"last turn settles by comparing", at(true, triple, kBotLastTurn, 1000, 50), {BotMove::Compare}},
        {"last turn without opponents folds", at(false, {}, kBotLastTurn, 1000, 50, 0), {BotMove::Fold}},
        {"looked and short of the open unit: fold", at(true, triple, 3, 19, 0), {BotMove::Fold}},
        {"personal maximum reached: compare instead of betting",
         BotSituation{true, ace, 2, 10, 20, 100, 1000, 1, 99, 19},
         {BotMove::Compare}},
        {"personal maximum reached on the first turn: fold",
         BotSituation{false, {}, 1, 10, 20, 100, 1000, 1, 99, 9},
         {BotMove::Fold}},
        {"raise capped by the personal maximum becomes a follow",
         BotSituation{true, triple, 1, 10, 20, 100, 1000, 1, 50, 39},
         {BotMove::Follow, 20}},
        {"a zero unit from a garbled record: fold",
         BotSituation{false, {}, 1, 0, 0, 100, 1000, 1, 99},
         {BotMove::Fold}},
    };
    for (const auto& c : cases) {
        // The case's description labels any mismatch.
        EXPECT_EQ(DecideTurn(c.s), c.expected) << c.what;
    }
}

} // namespace
} // namespace zjh::server
