/*
 * Unit tests of TBetState, the betting arithmetic without any widgets. They cover the units set at
 * login, reset at round start and changed by each bet, the own-turn and look rules, following and
 * stakes, stepping the chip amount, the chip button flags, and the affordability decision. Cases
 * at the int32 limits check that sums and doublings saturate instead of overflowing.
 */
#include "table/TBetState.h"

#include <gtest/gtest.h>

#include <limits>

namespace zjh {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Distinct values for each unit, so a field filled from the wrong one shows at once: ante 10, open
// 40, blind 20, single max 1000, personal max 50000.
LoginReply Login() {
    LoginReply r;
    r.ante = 10;
    r.openUnit = 40;
    r.blindUnit = 20;
    r.oneBetMax = 1000;
    r.personalMax = 50000;
    return r;
}

TEST(BetState, LoginFillsUnitsAndClearsTheRound) {
    TBetState s;
    // Round values are set to non-zero first so ApplyLogin is seen clearing them.
    s.Pot = 7;
    s.MyTotalBet = 8;
    s.Chipping = 9;
    s.TurnCount = 2;
    s.Looked = true;
    s.ApplyLogin(Login());
    // TableParams keeps the five login values in the order ante, open, blind, single max, personal
    // max.
    EXPECT_EQ(s.TableParams, (std::array<std::int32_t, 5>{10, 40, 20, 1000, 50000}));
    EXPECT_EQ(s.BaseBet, 10);
    EXPECT_EQ(s.OpenBet, 40);
    EXPECT_EQ(s.BlindBet, 20);
    EXPECT_EQ(s.SingleMax, 1000);
    EXPECT_EQ(s.PersonalMax, 50000);
    EXPECT_EQ(s.Pot, 0);
    EXPECT_EQ(s.MyTotalBet, 0);
    EXPECT_EQ(s.Chipping, 0);
    EXPECT_EQ(s.TurnCount, 0);
    EXPECT_FALSE(s.Looked);
}

TEST(BetState, RoundStartGoesBackToTheLoginUnits) {
    TBetState s;
    s.ApplyLogin(Login());
    s.ApplyBet(300, false, 900);
    s.LookOwnCards();
    s.TurnCount = 2;
    // The bet and the look are undone, and MyTotalBet and Chipping both start at the ante, 10.
    s.StartRound(3);
    EXPECT_EQ(s.Pot, 0);
    EXPECT_EQ(s.MyTotalBet, 10);
    EXPECT_EQ(s.BaseBet, 10);
    EXPECT_EQ(s.BlindBet, 20);
    EXPECT_EQ(s.OpenBet, 40);
    EXPECT_EQ(s.Chipping, 10);
    EXPECT_EQ(s.TurnCount, 0);
    EXPECT_FALSE(s.Looked);
    EXPECT_EQ(s.FirstActor, 3);
}

TEST(BetState, BetsSetTheUnitsByWhetherTheBettorLooked) {
    struct Case {
        std::int32_t amount;
        bool looked;
        std::int32_t blind, open;
    };
    // A looked bettor's amount becomes the open unit and half of it, rounded towards zero, the
    // blind unit (101 gives 50, -7 gives -3). A blind bettor's amount becomes the blind unit and
    // double it the open unit (100 gives 200), with kMax saturating. The third argument becomes
    // the pot in every case.
    const Case cases[] = {
        {100, true, 50, 100},         {101, true, 50, 101},      {100, false, 100, 200},
        {-7, true, -3, -7},           {kMax, false, kMax, kMax}, {kMin, false, kMin, kMin},
        {kMax, true, kMax / 2, kMax},
    };
    for (const Case& c : cases) {
        TBetState s;
        s.ApplyBet(c.amount, c.looked, 4321);
        EXPECT_EQ(s.BlindBet, c.blind) << c.amount << " " << c.looked;
        EXPECT_EQ(s.OpenBet, c.open) << c.amount << " " << c.looked;
        EXPECT_EQ(s.BaseBet, c.blind);
        EXPECT_EQ(s.Pot, 4321);
    }
}

TEST(BetState, OwnTurnsOfferComparingFromTheSecondOn) {
    TBetState s;
    s.ApplyLogin(Login());
    s.StartRound(5);
    // The first own turn offers no comparing and sets Chipping to the blind unit. Later turns
    // offer it, and TurnCount stops at 2.
    EXPECT_FALSE(s.BeginOwnTurn());
    EXPECT_EQ(s.Chipping, 20); // blind unit
    EXPECT_EQ(s.TurnCount, 1);
    EXPECT_TRUE(s.BeginOwnTurn());
    EXPECT_TRUE(s.BeginOwnTurn());
    EXPECT_EQ(s.TurnCount, 2);
    // Looking doubles the chipping from 20 to 40; the next turn then uses the open unit, also 40.
    s.LookOwnCards();
    EXPECT_TRUE(s.Looked);
    EXPECT_EQ(s.Chipping, 40); // twice the blind unit
    s.BeginOwnTurn();
    EXPECT_EQ(s.Chipping, 40); // open unit
}

TEST(BetState, FollowAndStakesAddUpWithoutOverflow) {
    TBetState s;
    s.ApplyLogin(Login());
    s.StartRound(5);
    s.Chipping = 70;
    // Following returns the chipping, adds it to the ante already staked (10 + 70 = 80) and clears
    // it.
    EXPECT_EQ(s.FollowOwn(), 70);
    EXPECT_EQ(s.MyTotalBet, 80);
    EXPECT_EQ(s.Chipping, 0);
    // Adding kMax saturates instead of wrapping, and so does doubling a blind unit of kMax on
    // looking.
    s.AddOwnStake(kMax);
    EXPECT_EQ(s.MyTotalBet, kMax);
    s.BlindBet = kMax;
    s.LookOwnCards();
    EXPECT_EQ(s.Chipping, kMax);
}

TEST(BetState, ChipUpStopsAtHalfTheMaximumUntilLooked) {
    TBetState s;
    s.SingleMax = 1000;
    s.BlindBet = 100;
    s.Chipping = 100;
    // Blind, ChipUp steps by the blind unit 100 up to half the single maximum, 500.
    while (s.ChipUp()) {
    }
    EXPECT_EQ(s.Chipping, 500);
    s.Looked = true;
    s.OpenBet = 200;
    s.Chipping = 200;
    // Looked, it steps by the open unit 200 up to the full 1000. ChipDown takes one unit off
    // (800), and ChipMinimum returns to the unit (200).
    while (s.ChipUp()) {
    }
    EXPECT_EQ(s.Chipping, 1000);
    EXPECT_TRUE(s.ChipDown());
    EXPECT_EQ(s.Chipping, 800);
    EXPECT_TRUE(s.ChipMinimum());
    EXPECT_EQ(s.Chipping, 200);
}

TEST(BetState, ChipMaximumNeedsTheCoins) {
    TBetState s;
    s.SingleMax = 1000;
    s.BlindBet = 100;
    s.Chipping = 100;
    // The blind cap is 500 and is allowed only if at least one unit, 100, remains after it: 599
    // leaves 99 and fails, while 600 leaves exactly 100.
    EXPECT_FALSE(s.ChipMaximum(599)); // 599 - 500 < 100
    EXPECT_EQ(s.Chipping, 100);
    EXPECT_TRUE(s.ChipMaximum(600));
    EXPECT_EQ(s.Chipping, 500);
    EXPECT_FALSE(s.ChipMaximum(kMin)); // no overflow on a wild balance
}

TEST(BetState, ChipButtonStates) {
    struct Case {
        std::int32_t chipping, coins;
        TChipButtons expected;
    };
    // Unit 100 (blind), single maximum 1000.
    const Case cases[] = {
        {100, 5000, {false, true, true, true}},  {200, 5000, {true, true, true, true}},
        {200, 399, {true, false, true, false}},  {1000, 5000, {true, false, true, true}},
        {100, 99, {false, false, false, false}}, {kMax, kMin, {false, false, false, false}},
        {kMin, kMax, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        TBetState s;
        s.SingleMax = 1000;
        s.BlindBet = 100;
        s.Chipping = c.chipping;
        EXPECT_EQ(s.ChipButtons(c.coins), c.expected) << c.chipping << " " << c.coins;
    }
}

TEST(BetState, AffordabilityCheck) {
    using S = TShowChange;
    TBetState s;
    s.SingleMax = 1000;
    s.BlindBet = 100;
    s.OpenBet = 200;

    // Plenty of coins: nothing changes, look enabled.
    EXPECT_EQ(s.CheckAffordability(100000, 3), TAffordability{});
    // Fewer coins than the players times the single maximum: the low-coins popup.
    EXPECT_EQ(s.CheckAffordability(2999, 3).lowCoinsPopup, S::Show);

    // Blind, one unit but not two: compare or fold only.
    TAffordability a = s.CheckAffordability(150, 1);
    EXPECT_EQ(a.followButton, S::Hide);
    EXPECT_EQ(a.lookButton, S::Hide);
    EXPECT_EQ(a.compareOrFoldPopup, S::Show);
    EXPECT_EQ(a.foldOnlyPopup, S::Hide);
    EXPECT_EQ(a.compareButtons, S::Keep);

    // Blind, not even one unit: fold only.
    a = s.CheckAffordability(99, 1);
    EXPECT_EQ(a.followButton, S::Hide);
    EXPECT_EQ(a.compareButtons, S::Hide);
    EXPECT_EQ(a.foldOnlyPopup, S::Show);
    EXPECT_EQ(a.compareOrFoldPopup, S::Hide);
    // The low-coins popup stays hidden even though 99 is below 1 × 1000; the fold-only popup takes
    // its place.
    EXPECT_EQ(a.lowCoinsPopup, S::Hide);

    // Looked: look disabled; between one and two open units, compare or fold.
    s.Looked = true;
    // Once looked, the open unit 200 is the threshold: 300 lies between one and two units, while
    // 199 is below one.
    a = s.CheckAffordability(300, 0);
    EXPECT_FALSE(a.lookEnabled);
    EXPECT_EQ(a.followButton, S::Hide);
    EXPECT_EQ(a.compareOrFoldPopup, S::Show);
    a = s.CheckAffordability(199, 0);
    EXPECT_EQ(a.foldOnlyPopup, S::Show);
    EXPECT_EQ(a.compareButtons, S::Hide);

    // A unit of 0 from the server divides nothing.
    s.Looked = false;
    s.BlindBet = 0;
    // With a unit of 0, even a balance of 0 keeps the follow button and leaves look enabled.
    EXPECT_TRUE(s.CheckAffordability(0, 1).lookEnabled);
    EXPECT_EQ(s.CheckAffordability(0, 1).followButton, S::Keep);
}

} // namespace
} // namespace zjh
