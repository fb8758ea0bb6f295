/*
 * Tests the card deal on a six-seat 808x640 table, where TCardDeal moves cards through TMoveMng on
 * the fixture's stepped timers. The fixture lays out all six seats and hands their pointers to the
 * deal. It records each card-sound callback as a (seat, card) flight and counts each finish
 * callback. Tests seat players, call StartDeal, then advance the timers and compare every card
 * layer's top-left with the deck point and with the resting place computed by Place.
 */
#include "TableFixture.h"
#include "sprite/TD2_Image.h"
#include "table/SeatGeometry.h"
#include "table/TCardDeal.h"
#include "table/TMoveMng.h"
#include "table/TableTimings.h"

#include <set>
#include <utility>
#include <vector>

namespace zjh::test {
namespace {

using Flight = std::pair<int, int>; // (seat, card)

class CardDealTest : public TableFixture {
protected:
    CardDealTest() {
        move.SetTableSize(808, 640);
        // The deal gets non-owning pointers; the seats stay owned by the `seats` array.
        std::array<TZjhUser*, 6> raw{};
        for (int i = 0; i < 6; ++i) {
            seats[static_cast<std::size_t>(i)] = NewSeat(i);
            seats[static_cast<std::size_t>(i)]->Layout(SeatAnchor(i, 808, 640));
            raw[static_cast<std::size_t>(i)] = seats[static_cast<std::size_t>(i)].get();
        }
        deal.SetSeats(raw);
        // Both values are read from the common state when the sound fires, so the phase has
        // already moved past the card in flight: phase 1 is recorded as card 0, and phase 3 as
        // card 2.
        deal.SetOnCardSound([this] { flights.emplace_back(common->DealSoundSeat, common->DealPhase - 1); });
        deal.SetOnDealFinished([this] { ++finished; });
    }

    // Seats players in the round, as the round's start leaves them.
    void Seat(const std::set<int>& seated) {
        // Each player gets id 100 + seat and the PlayPlaying state; the sitting-out test shows
        // that a seat in any other play state is skipped.
        for (int i : seated) {
            seats[static_cast<std::size_t>(i)]->SetPlayer(100 + static_cast<std::uint32_t>(i), "p", 500, i,
                                                          0);
            seats[static_cast<std::size_t>(i)]->SetPlayState(TZjhUser::PlayPlaying);
        }
    }
    TTablePoint CardAt(int seat, int card) const {
        const TD2_Image* c = seats[static_cast<std::size_t>(seat)]->CardLayer(card);
        return {c->Left(), c->Top()};
    }
    // Expected resting spot of a card: the local seat's cards are 80 px apart and the others 20.
    // For example, card 2 rests 160 px right of the origin at the local seat and 40 px right of it
    // elsewhere.
    TTablePoint Place(int seat, int card) const {
        const TTablePoint o = seats[static_cast<std::size_t>(seat)]->CardOrigin();
        return {o.X + card * (seat == kLocalSeat ? 80 : 20), o.Y};
    }

    // Members are built in declaration order: `move` needs the fixture's `common`, and `deal`
    // needs `move` and `timers`, so this order must hold.
    TMoveMng move{*common};
    TCardDeal deal{move, timers};
    std::array<std::unique_ptr<TZjhUser>, 6> seats;
    std::vector<Flight> flights;
    int finished = 0;
};

TEST_F(CardDealTest, CardsFlyOneAtATimeSeatsFromFiveDownCardByCard) {
    // Expected order is card by card, highest seat first: seats {5, 2, 0} give (5,0), (2,0),
    // (0,0), (5,1), and so on up to (0,2).
    const std::vector<std::set<int>> cases{{5, 2, 0}, {0, 1, 2, 3, 4, 5}, {3}, {4, 1}, {0, 5}};
    for (const std::set<int>& seated : cases) {
        SCOPED_TRACE(testing::Message() << "seats " << seated.size() << " from " << *seated.begin());
        flights.clear();
        finished = 0;
        // Every seat is emptied first, so the previous case's players take no part in this one.
        for (auto& s : seats)
            s->SetPlayer(0, "", 0, -1, 0);
        Seat(seated);
        std::vector<Flight> expected;
        for (int card = 0; card < 3; ++card)
            for (auto it = seated.rbegin(); it != seated.rend(); ++it)
                expected.emplace_back(*it, card);
        const std::set<int> empty = [&] {
            std::set<int> e;
            for (int i = 0; i < 6; ++i)
                if (!seated.count(i)) e.insert(i);
            return e;
        }();
        // Each empty seat's first card position is taken before the deal, so the test can show
        // later that it never moved.
        std::vector<TTablePoint> untouched;
        for (int i : empty)
            untouched.push_back(CardAt(i, 0));

        deal.StartDeal();
        EXPECT_TRUE(deal.Dealing());
        for (int i : seated)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(CardAt(i, k), move.DeckPoint()) << "every card starts on the deck";
        // The 20000 ms bound ends the loop if the deal never finishes. After each step, a card
        // that is neither on the deck nor at its place is in flight, and at most one may be.
        for (int t = 0; t < 20000 && deal.Dealing(); t += table_timing::kDealStepMs) {
            timers.Advance(table_timing::kDealStepMs);
            int between = 0;
            for (int i : seated)
                for (int k = 0; k < 3; ++k)
                    between += CardAt(i, k) != move.DeckPoint() && CardAt(i, k) != Place(i, k) ? 1 : 0;
            ASSERT_LE(between, 1) << "one card moves at a time";
        }
        EXPECT_FALSE(deal.Dealing());
        EXPECT_EQ(flights, expected);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(common->DealPhase, 0);
        for (int i : seated)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(CardAt(i, k), Place(i, k)) << i << "/" << k;
        std::size_t n = 0;
        for (int i : empty)
            EXPECT_EQ(CardAt(i, 0), untouched[n++]) << "an empty seat's cards are not dealt";
        // Extra time after the end shows that the finish callback fires only once.
        timers.Advance(1000);
        EXPECT_EQ(finished, 1) << "the finishing step runs once";
    }
}

TEST_F(CardDealTest, OwnCardsRestEightyPixelsApartOthersTwenty) {
    Seat({5, 2});
    deal.StartDeal();
    timers.Advance(10000);
    ASSERT_EQ(finished, 1);
    const TTablePoint own = seats[5]->CardOrigin(), other = seats[2]->CardOrigin();
    EXPECT_EQ(CardAt(5, 0), own);
    EXPECT_EQ(CardAt(5, 2), (TTablePoint{own.X + 160, own.Y}));
    EXPECT_EQ(CardAt(2, 1), (TTablePoint{other.X + 20, other.Y}));
    EXPECT_EQ(CardAt(2, 2), (TTablePoint{other.X + 40, other.Y}));
}

// Stopping 150 ms in, after at least one sound, returns true and puts every card of the round at
// its place. It also skips the finish callback and makes no further sounds. A second Stop has
// nothing to stop, and a new StartDeal runs normally.
TEST_F(CardDealTest, StopDuringTheDealSkipsTheFinishingStep) {
    Seat({5, 3, 1});
    deal.StartDeal();
    timers.Advance(150);
    ASSERT_TRUE(deal.Dealing());
    ASSERT_FALSE(flights.empty());

    EXPECT_TRUE(deal.Stop());
    EXPECT_FALSE(deal.Dealing());
    EXPECT_EQ(common->DealPhase, 0);
    for (int i : {5, 3, 1})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(CardAt(i, k), Place(i, k)) << "the round's cards lie in their places";
    const std::size_t sounds = flights.size();
    timers.Advance(10000);
    EXPECT_EQ(finished, 0) << "no turn after the round has ended";
    EXPECT_EQ(flights.size(), sounds);
    EXPECT_FALSE(deal.Stop()) << "nothing left to stop";

    // The next round deals and finishes as usual.
    deal.StartDeal();
    timers.Advance(10000);
    EXPECT_EQ(finished, 1);
}

// With no seat playing, one deal step is enough for the deal to end, finish once and make no
// sound.
TEST_F(CardDealTest, ADealWithNobodySeatedFinishesAtOnce) {
    deal.StartDeal();
    timers.Advance(table_timing::kDealStepMs);
    EXPECT_FALSE(deal.Dealing());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(flights.empty());
}

// Seat 2 is seated but set to PlayNone. The entry at index 2 of DealTable holds seat -1, the entry
// at index 0 holds seat 0, and no sound names seat 2.
TEST_F(CardDealTest, APlayerSittingTheRoundOutGetsNoCards) {
    Seat({5, 2, 0});
    seats[2]->SetPlayState(TZjhUser::PlayNone);
    deal.StartDeal();
    timers.Advance(10000);
    EXPECT_EQ(finished, 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(CardAt(5, k), Place(5, k));
    EXPECT_EQ(common->DealTable[2].Seat, -1);
    EXPECT_EQ(common->DealTable[0].Seat, 0);
    EXPECT_EQ(std::count_if(flights.begin(), flights.end(), [](const auto& f) { return f.first == 2; }), 0);
}

// Emptying seat 4 100 ms into the deal must not stall it: seats 5 and 0 still get all three cards,
// and the finish callback fires.
TEST_F(CardDealTest, APlayerLeavingMidDealDoesNotStallIt) {
    Seat({5, 4, 0});
    deal.StartDeal();
    timers.Advance(100);
    seats[4]->SetPlayer(0, "", 0, -1, 0);
    timers.Advance(10000);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(deal.Dealing());
    for (int i : {5, 0})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(CardAt(i, k), Place(i, k));
}

} // namespace
} // namespace zjh::test
