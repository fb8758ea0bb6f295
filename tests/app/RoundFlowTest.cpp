// The round's records applied to a real table window, and what the player's buttons send back.
#include "TableFixture.h"
#include "app/TPlayerActions.h"
#include "app/TRoundFlow.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Lable.h"
#include "table/TCardDeal.h"
#include "table/TZjhCommon.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"

#include <climits>

namespace zjh::testing {
namespace {

// Adds round helpers on top of TableFixture. The tests that loop over cases call Reopen() first,
// so each case starts from a fresh window.
class RoundFlowTest : public TableFixture {
protected:
    // The player at position 17 (seat 5) and one other at 12 (seat 0), both playing; the player
    // acts first when `meFirst`.
    void StartRound(std::int32_t myCoins, bool meFirst, std::int32_t blind = 10) {
        // Judging from the unit labels in the last test, the open unit is twice the blind. With
        // the default blind of 10 this gives the table's 20 and 10.
        Accept(myCoins, 10, 2 * blind, blind);
        Seat({Player(2002, "bot", 5000, 12)}, myCoins);
        Feed(encode(RoundStart{.firstPosition = meFirst ? kMyPosition : 12}));
        FinishDeal();
    }
    // Lands every card at once, as the deal's timer would over a second or two.
    void FinishDeal() {
        // The tick cap stops a deal that never finishes from hanging the test, so the ASSERT below
        // fails instead.
        for (int ticks = 0; window->View().cardDeal->Dealing() && ticks < 100000; ++ticks)
            window->View().cardDeal->DealTick();
        ASSERT_FALSE(window->View().cardDeal->Dealing());
    }
    TZjhCommon& Common() { return *window->View().common; }
    TZjhUser& Me() { return window->View().Seat(5); }
    bool Shown(TD2_Base* sprite) { return sprite->Visible(); }
};

TEST_F(RoundFlowTest, RoundStartShowsTheAntesAsThePotWhileThePotStaysZero) {
    StartRound(1000, false);
    // The pot label shows the two antes of 10, 2 × 10 = 20, even though the model's Pot is still
    // 0. Each seat's coins also drop by one ante: 1000 becomes 990 and 5000 becomes 4990.
    EXPECT_EQ(window->View().potLabel->Caption(), "20");
    EXPECT_EQ(Common().Pot, 0);
    EXPECT_EQ(Me().Coins(), 990);
    EXPECT_EQ(window->View().Seat(0).Coins(), 4990);
    EXPECT_EQ(Me().PlayState(), TZjhUser::PlayPlaying);
    EXPECT_EQ(window->View().stakeLabel->Caption(), QStringLiteral("您已投注：10"));
    // The other player acts first: the player's buttons stay down, that seat counts down 40 s.
    EXPECT_FALSE(Shown(window->View().followButton));
    // The 40-second countdown already reads 39 because the first second is counted as soon as the
    // turn starts.
    EXPECT_EQ(window->View().Seat(0).Countdown(), 39); // the first second counts at once
    EXPECT_EQ(window->View().chippingLabel->Caption(), "0")
        << "the next bet shows only on the player's own turn";
}

TEST_F(RoundFlowTest, APlayerSittingTheRoundOutKeepsTheSeatAndMayReadyForTheNext) {
    Accept(1000);
    // Judging from the seat checks below, positions map to seats by offset from 12: position 12 is
    // seat 0, 13 is seat 1 and 17 is seat 5.
    Seat({Player(2002, "bot", 5000, 12), Player(2003, "idle", 5000, 13)}, 1000);
    // The other idle player and then the player sit the round out: neither seat goes away.
    Feed(encode(PlayerLeft{13, LeaveReason::SitsOut}));
    Feed(encode(PlayerLeft{kMyPosition, LeaveReason::SitsOut}));
    EXPECT_TRUE(seatLostTexts.empty());
    EXPECT_TRUE(window->View().sitOutLabel->Visible());
    Feed(encode(RoundStart{.firstPosition = 12}));
    FinishDeal();
    for (int k : {5, 1}) {
        EXPECT_TRUE(window->View().Seat(k).Shown()) << k;
        EXPECT_EQ(window->View().Seat(k).PlayState(), TZjhUser::PlayNone) << k;
        EXPECT_FALSE(window->View().Seat(k).CardLayer(0)->Visible()) << k;
    }
    EXPECT_EQ(Me().Coins(), 1000) << "no ante";
    EXPECT_EQ(window->View().Seat(0).PlayState(), TZjhUser::PlayPlaying);
    EXPECT_EQ(window->View().stakeLabel->Caption(), QStringLiteral("您已投注：0"));
    // Only the bot at position 12 pays an ante, so the pot is a single 10.
    EXPECT_EQ(window->View().potLabel->Caption(), "10") << "one ante in the pot";

    // 开始 works during the round without disturbing it; the server confirms after its end.
    ASSERT_TRUE(Shown(window->View().readyButton));
    // Ready sends its request during the running round, but the ready state only arrives with the
    // server's PlayerReady after the round ends.
    window->View().actions->Ready();
    EXPECT_TRUE(Next<ReadyRequest>());
    EXPECT_TRUE(window->View().Seat(0).CardLayer(0)->Visible()) << "the running round's cards stay";
    RoundEnd end;
    end.winner = 12;
    end.rows[0] = {12, 0};
    Feed(encode(end));
    EXPECT_TRUE(Shown(window->View().readyButton));
    EXPECT_FALSE(window->View().sitOutLabel->Visible());
    Feed(encode(PlayerReady{kMyPosition}));
    EXPECT_FALSE(Shown(window->View().readyButton));
    EXPECT_EQ(Me().PlayState(), TZjhUser::PlayReady);

    // The next round deals the player again.
    Feed(encode(RoundStart{.firstPosition = 12}));
    EXPECT_EQ(Me().PlayState(), TZjhUser::PlayPlaying);
    EXPECT_EQ(window->View().Seat(1).PlayState(), TZjhUser::PlayPlaying);
}

TEST_F(RoundFlowTest, ALostSeatClearsTheTableAndSaysWhy) {
    struct Case {
        wire::Bytes record;
        QString says;
    } cases[] = {
        {encode(PlayerLeft{kMyPosition, LeaveReason::Absent}),
         QStringLiteral("您很久没有准备，已离开座位。")},
        {encode(PlayerLeft{-1, LeaveReason::NoSession}),
         QStringLiteral("与游戏服务器的连接中断过，您的座位已结束。")},
        {encode(PlayerLeft{kMyPosition, LeaveReason::LoggedInElsewhere}),
         QStringLiteral("您的帐号已在别处登录，这里的座位已结束。")},
        {encode(RoundEnd{.forcedExit = kMyPosition}), QStringLiteral("您已离开座位。")},
    };
    for (const Case& c : cases) {
        // Reopen gives each case a fresh window, because the previous case ended with the table
        // cleared.
        Reopen();
        StartRound(1000, true);
        Feed(c.record);
        ASSERT_EQ(seatLostTexts, std::vector<QString>{c.says});
        EXPECT_FALSE(window->Seated());
        for (int k = 0; k < 6; ++k)
            EXPECT_FALSE(window->View().Seat(k).Shown()) << "no table it is no longer part of: seat " << k;
        EXPECT_FALSE(Shown(window->View().followButton));
        EXPECT_FALSE(Shown(window->View().foldButton));
        // Whatever the old seat's round still sends is not shown; a second notice asks nothing.
        Feed(encode(PlayerLeft{-1, LeaveReason::NoSession}));
        EXPECT_EQ(seatLostTexts.size(), 1u);
        seatLostTexts.clear();
    }
}

TEST_F(RoundFlowTest, ALoginReplyNobodyAskedForChangesNothing) {
    // No login is pending here, so this reply's key 99, ante 500 and position 18 must all be
    // ignored.
    StartRound(1000, false);
    LoginReply stray;
    stray.player = Player(kMyId, "me", 5, kMyPosition + 1);
    stray.tableKey = 99;
    stray.ante = 500;
    Feed(encode(stray));
    EXPECT_EQ(window->View().link->TableKey, 77);
    EXPECT_EQ(window->View().myPosition, kMyPosition);
    EXPECT_EQ(Common().TableParams[TBetState::Ante], 10);
    EXPECT_EQ(Me().PlayState(), TZjhUser::PlayPlaying);
}

TEST_F(RoundFlowTest, SittingAgainLogsInAfreshWithTheSameAccountAndPosition) {
    // With sitAgain set, losing the seat leads straight to a new LoginRequest with the same id,
    // password and position.
    sitAgain = true;
    StartRound(1000, false);
    Feed(encode(PlayerLeft{kMyPosition, LeaveReason::Absent}));
    const auto login = Next<LoginRequest>();
    ASSERT_TRUE(login);
    EXPECT_EQ(*login, (LoginRequest{kMyId, "pw", kMyPosition}));
    EXPECT_TRUE(Shown(window->View().readyButton));
    // The new login is seated once it is accepted, and the following Seat fills both seats again.
    Accept(1000);
    EXPECT_TRUE(window->Seated());
    Seat({Player(2002, "bot", 5000, 12)}, 1000);
    EXPECT_TRUE(Me().Shown());
    EXPECT_TRUE(window->View().Seat(0).Shown());
}

TEST_F(RoundFlowTest, ABetSetsTheUnitsByWhetherTheBettorLooked) {
    struct Case {
        std::int32_t amount;
        bool looked;
        std::int32_t blind, open;
    };
    // A bettor who has looked sets the open unit to the amount and the blind to half of it: 15
    // gives blind 7 (integer halving) and open 15. A blind bettor sets the blind to the amount and
    // the open unit to double it: 15 gives 15 and 30. The extreme cases expect both units to equal
    // the amount, so doubling INT_MAX or INT_MIN must not wrap around.
    for (const Case c : {Case{15, true, 7, 15}, Case{15, false, 15, 30},
                         Case{INT_MAX, false, INT_MAX, INT_MAX}, Case{INT_MIN, false, INT_MIN, INT_MIN}}) {
        Reopen();
        StartRound(1000, false);
        Feed(encode(BetMade{.amount = c.amount,
                            .bettor = 12,
                            .next = kMyPosition,
                            .looked = c.looked,
                            .bettorCoins = 100,
                            .pot = 50}));
        EXPECT_EQ(Common().BlindBet, c.blind) << c.amount;
        EXPECT_EQ(Common().OpenBet, c.open) << c.amount;
        EXPECT_EQ(window->View().blindUnitLabel->Caption(), QString::number(c.blind));
        EXPECT_EQ(window->View().potLabel->Caption(), "50");
        EXPECT_EQ(window->View().Seat(0).Coins(), 100);
    }
}

TEST_F(RoundFlowTest, CompareIsOfferedFromThePlayersSecondTurn) {
    StartRound(1000, true);
    // First own turn, at the end of the deal: follow, look and fold, no compare button.
    EXPECT_TRUE(Shown(window->View().followButton));
    EXPECT_TRUE(Shown(window->View().foldButton));
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(Shown(window->View().compareButtons[static_cast<std::size_t>(k)])) << k;
    // On the player's first turn, right after the deal, the full countdown shows 39.
    EXPECT_EQ(Me().Countdown(), 39);
    window->View().actions->Follow();
    ASSERT_TRUE(Next<BetRequest>());
    // The bot's bet hands the turn back, which makes this the player's second turn, when compare
    // becomes available.
    Feed(encode(BetMade{.amount = 10, .bettor = 12, .next = kMyPosition, .bettorCoins = 4980, .pot = 40}));
    // Second own turn: a compare button beside the one other seat still playing.
    EXPECT_TRUE(Shown(window->View().compareButtons[0]));
    for (int k = 1; k < 5; ++k)
        EXPECT_FALSE(Shown(window->View().compareButtons[static_cast<std::size_t>(k)])) << k;
    // On this second turn the countdown reads 29.
    EXPECT_EQ(Me().Countdown(), 29);
    window->View().actions->Compare(0);
    const auto compare = Next<CompareRequest>();
    ASSERT_TRUE(compare);
    // compareButtons[0] stands for the one other seat still playing, so the request names the
    // bot's user id, 2002.
    EXPECT_EQ(compare->challengedUserId, 2002u);
    EXPECT_EQ(compare->userId, kMyId);
    EXPECT_EQ(compare->tableKey, 77);
    EXPECT_FALSE(Shown(window->View().compareButtons[0]));
    EXPECT_FALSE(Shown(window->View().followButton));
}

TEST_F(RoundFlowTest, TheCoinsDecideThePopupsAndTheButtons) {
    struct Case {
        std::int32_t coins;
        bool compareOrFold, foldOnly, follow, look;
    };
    // A blind bet of 100, not looked; the coins are what is left after the ante of 10.
    for (const Case c : {Case{160, true, false, false, false}, Case{109, false, true, false, false},
                         Case{10000, false, false, true, true}}) {
        Reopen();
        StartRound(c.coins, true, 100);
        EXPECT_EQ(!window->View().compareOrFoldPopup->isHidden(), c.compareOrFold) << c.coins;
        EXPECT_EQ(!window->View().foldOnlyPopup->isHidden(), c.foldOnly) << c.coins;
        EXPECT_EQ(Shown(window->View().followButton), c.follow) << c.coins;
        EXPECT_EQ(Shown(window->View().lookButton), c.look) << c.coins;
    }
}

TEST_F(RoundFlowTest, AZeroBlindUnitNeitherCrashesNorHidesTheButtons) {
    // A blind unit of 0 also makes the open unit 0, so any turn logic that divides by the unit
    // must cope with zero.
    StartRound(1000, true, 0);
    EXPECT_TRUE(Shown(window->View().followButton));
}

TEST_F(RoundFlowTest, TheTurnWatchFoldsOnceWhenTheTimeRunsOut) {
    StartRound(1000, true);
    ASSERT_TRUE(window->View().actions->Watching());
    // A countdown of 0 makes the next WatchTick treat the player's time as spent.
    Me().StartCountdown(0, true);
    window->View().actions->WatchTick();
    const auto fold = Next<FoldRequest>();
    ASSERT_TRUE(fold);
    EXPECT_EQ(fold->position, kMyPosition);
    EXPECT_FALSE(Shown(window->View().foldButton));
    // The second tick sends nothing, because the first fold already took the fold button away.
    window->View().actions->WatchTick();
    EXPECT_TRUE(Silent());
    // With the fold button gone the watch stops: nothing runs between the player's turns.
    EXPECT_FALSE(window->View().actions->Watching());
}

TEST_F(RoundFlowTest, ButtonsSendTheirRequests) {
    StartRound(1000, true);
    // One ChipUp raises the next bet from 10 to 20.
    window->View().actions->ChipUp();
    EXPECT_EQ(Common().Chipping, 20);
    window->View().actions->Follow();
    const auto bet = Next<BetRequest>();
    ASSERT_TRUE(bet);
    EXPECT_EQ(bet->amount, 20);
    EXPECT_EQ(bet->position, kMyPosition);
    EXPECT_EQ(bet->tableKey, 77);
    // The stake counts the ante of 10 plus the bet of 20, which makes 30.
    EXPECT_EQ(window->View().stakeLabel->Caption(), QStringLiteral("您已投注：30"));
    window->View().actions->Look();
    ASSERT_TRUE(Next<LookRequest>());
    Feed(encode(RoundEnd{.winner = 12}));
    window->View().actions->Ready();
    const auto ready = Next<ReadyRequest>();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->position, kMyPosition);
    EXPECT_FALSE(window->View().endScreen->Shown());
    EXPECT_FALSE(Me().CardLayer(0)->Visible());
}

TEST_F(RoundFlowTest, TheChipButtonsStopAtTheLimit) {
    // One-bet maximum 1000: half of it before looking, all of it after.
    StartRound(100000, true, 100);
    // ChipMinimum sets the next bet to the blind unit of 100. Before looking, the twenty ChipUp
    // calls stop at 500, half the one-bet maximum of 1000.
    window->View().actions->ChipMinimum();
    EXPECT_EQ(Common().Chipping, 100);
    for (int i = 0; i < 20; ++i)
        window->View().actions->ChipUp();
    EXPECT_EQ(Common().Chipping, 500);
    Feed(encode(CardsSeen{.position = kMyPosition, .cards = {0, 13, 26}}));
    // After looking, the next bet drops to 200, which here equals the open unit of twice the blind
    // of 100.
    EXPECT_EQ(Common().Chipping, 200);
    window->View().actions->ChipMaximum();
    EXPECT_EQ(Common().Chipping, 1000);
}

TEST_F(RoundFlowTest, ARoundEndPicksCardsByANonNegativeRemainder) {
    Accept(1000);
    // A position of -2 from the network: its cards are those of slot 4.
    Seat({Player(2002, "bot", 5000, -2)}, 1000);
    Feed(encode(RoundStart{.firstPosition = 12}));
    FinishDeal();
    RoundEnd end{.winner = 17};
    end.cards[4] = {1, 2, 3};
    Feed(encode(end));
    int found = 0;
    for (int k = 0; k < 5; ++k)
        if (window->View().Seat(k).UserId() == 2002) {
            ++found;
            EXPECT_EQ(window->View().Seat(k).Cards, (std::array<std::int32_t, 3>{1, 2, 3}));
        }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(window->View().endScreen->Shown());
}

TEST_F(RoundFlowTest, ARoundEndDuringTheDealStopsItWithoutTheTurn) {
    Accept(100000);
    Seat({Player(2002, "bot", 5000, 12)}, 100000);
    Feed(encode(RoundStart{.firstPosition = kMyPosition}));
    ASSERT_TRUE(window->View().cardDeal->Dealing());
    Feed(encode(RoundEnd{.winner = 12}));
    EXPECT_FALSE(window->View().cardDeal->Dealing());
    // The deal stopped at the round end, so this extra tick must not start the player's turn.
    window->View().cardDeal->DealTick();
    EXPECT_FALSE(Shown(window->View().followButton));
    EXPECT_FALSE(Me().CountdownShown());
    EXPECT_FALSE(window->View().actions->Watching());
    EXPECT_TRUE(Shown(window->View().readyButton));
}

TEST_F(RoundFlowTest, ABetDuringTheDealLeavesOneCountdown) {
    Accept(100000);
    Seat({Player(2002, "bot", 5000, 12)}, 100000);
    Feed(encode(RoundStart{.firstPosition = 12}));
    ASSERT_TRUE(window->View().cardDeal->Dealing());
    // The other player acts before the last card lands, and the turn comes to the player.
    Feed(encode(BetMade{.amount = 10, .bettor = 12, .next = kMyPosition, .bettorCoins = 4980, .pot = 30}));
    FinishDeal();
    EXPECT_FALSE(window->View().Seat(0).CountdownShown());
    EXPECT_TRUE(Me().CountdownShown());
    EXPECT_TRUE(Shown(window->View().followButton));
}

TEST_F(RoundFlowTest, TooFewCoinsAfterARoundEndTheProgram) {
    // A second round begins with a fresh window, but the expected count stays 1, which shows that
    // Reopen does not reset the counter. Winning 1400 keeps the coins at or above the limit, so
    // the count does not go up.
    StartRound(1200, false); // 1190 after the ante, below 120 antes of 10
    Feed(encode(RoundEnd{.winner = 12}));
    EXPECT_EQ(tooFewCoins, 1);
    Reopen();
    StartRound(1200, false);
    Feed(encode(RoundEnd{.winnerCoins = 1400, .winner = kMyPosition}));
    EXPECT_EQ(tooFewCoins, 1);
}

TEST_F(RoundFlowTest, AComparisonWritesTheResultLines) {
    StartRound(1000, false);
    Feed(encode(CompareResult{.challenger = 12,
                              .challenged = kMyPosition,
                              .winner = kMyPosition,
                              .next = 12,
                              .challengerCoins = 4000,
                              .pot = 100,
                              .stake = 20}));
    EXPECT_EQ(window->View().resultLines[0]->Caption(), QStringLiteral("恭喜您："));
    EXPECT_EQ(window->View().resultLines[1]->Caption(), QStringLiteral("在和玩家：'bot'"));
    EXPECT_EQ(window->View().resultLines[2]->Caption(), QStringLiteral("的比牌中胜出！"));
    // The loser of the comparison is out and marked to show its cards at the end. The pot label
    // takes the record's pot of 100.
    EXPECT_EQ(window->View().Seat(0).PlayState(), TZjhUser::PlayOut);
    EXPECT_TRUE(window->View().Seat(0).RevealAtEnd);
    EXPECT_EQ(window->View().potLabel->Caption(), "100");
}

TEST_F(RoundFlowTest, BetLabelsShowTheModelOnlyOnceItAppliesToThem) {
    const TableView& v = window->View();
    const auto labels = [&v] {
        return std::vector<QString>{v.chippingLabel->Caption(), v.potLabel->Caption(),
                                    v.openUnitLabel->Caption(), v.blindUnitLabel->Caption()};
    };
    using Texts = std::vector<QString>;
    StartRound(1000, false);
    // Before the player's turn the next bet shows 0, and the pot label shows the two antes.
    EXPECT_EQ(labels(), (Texts{"0", "20", "20", "10"})) << "the antes, no next bet before the player's turn";
    // The bot bets 30 without looking, which gives blind 30 and open 60. The player's turn then
    // shows the model's Chipping.
    Feed(encode(BetMade{.amount = 30, .bettor = 12, .next = kMyPosition, .bettorCoins = 100, .pot = 50}));
    ASSERT_NE(Common().Chipping, 0);
    EXPECT_EQ(labels(), (Texts{QString::number(Common().Chipping), "50", "60", "30"}));
    Feed(encode(RoundEnd{.winner = 12}));
    // The round end clears the pot label, while the unit labels keep showing 60 and 30.
    EXPECT_EQ(labels(), (Texts{"0", "", "60", "30"})) << "between rounds the units stay the last round's";
    // The next round's deal keeps the last units although the model is back at the table's.
    Feed(encode(RoundStart{.firstPosition = 12}));
    FinishDeal();
    EXPECT_EQ(Common().OpenBet, 20);
    // The model is back at the table's open unit of 20, but the labels keep last round's 60 and 30
    // until a bet updates them.
    EXPECT_EQ(labels(), (Texts{"0", "20", "60", "30"}));
    // A blind bet of 40 gives open 80 and blind 40, and the round end leaves these on the labels.
    Feed(encode(BetMade{.amount = 40, .bettor = 12, .next = 12, .bettorCoins = 100, .pot = 90}));
    Feed(encode(RoundEnd{.winner = 12}));
    EXPECT_EQ(labels(), (Texts{"0", "", "80", "40"}));
    // 开始 shows the table's units while the model still holds the last round's.
    v.actions->Ready();
    // Ready switches the labels back to the table's 20 and 10, but the model's OpenBet still holds
    // 80 from the last round.
    EXPECT_EQ(Common().OpenBet, 80);
    EXPECT_EQ(labels(), (Texts{"0", "", "20", "10"}));
}

} // namespace
} // namespace zjh::testing
