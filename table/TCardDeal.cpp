/*
 * Runs the deal from a timer. StartDeal fills one TDealRecord per seat in the shared TZjhCommon:
 * every card starts at the deck, gets a fanned target, and Seat is -1 for a skipped seat. Each
 * DealTick then moves one card by one step. DealPhase is the card index under way plus one, or 0
 * when idle. DealCount counts the cards of that phase that have landed, DealSeatLimit keeps the
 * scan to lower seats, and DealSoundSeat plays the sound once per card.
 */
#include "table/TCardDeal.h"

#include "sprite/TD2_Image.h"
#include "table/SeatGeometry.h"
#include "table/TZjhUser.h"
#include "table/TableTimings.h"

namespace zjh {

TCardDeal::TCardDeal(TMoveMng& move, TTimerSource& timers) : move_(move), timer_(timers.NewTimer()) {
    timer_->SetOnTimer([this] { DealTick(); });
    timer_->SetInterval(table_timing::kDealStepMs);
    timer_->SetEnabled(false);
}

TCardDeal::~TCardDeal() = default;

bool TCardDeal::Dealing() const {
    return timer_->Enabled();
}

void TCardDeal::ResetCounters() {
    TZjhCommon& c = move_.Common();
    c.DealCount = 0;
    // kSeatCount, one past the highest seat, means no seat yet: the scan is open to every seat,
    // and the next card to fly plays its sound.
    c.DealSoundSeat = kSeatCount;
    c.DealSeatLimit = kSeatCount;
}

void TCardDeal::Place(std::int32_t seat, std::int32_t card, TTablePoint p) const {
    TZjhUser* user = seats_[static_cast<std::size_t>(seat)];
    if (!user) return;
    const auto x = static_cast<float>(p.X), y = static_cast<float>(p.Y);
    user->CardLayer(card)->PlaceAt({x, y, x, y});
}

void TCardDeal::StartDeal() {
    TZjhCommon& c = move_.Common();
    const TTablePoint deck = move_.DeckPoint();
    dealt_ = 0;
    for (std::int32_t i = 0; i < kSeatCount; ++i) {
        TDealRecord& r = c.DealTable[static_cast<std::size_t>(i)];
        // Seat -1 makes DealTick and Stop skip the record; it is reset for every seat so that
        // nothing from an earlier deal remains.
        r.Seat = -1;
        r.Current.fill(deck);
        const TZjhUser* user = seats_[static_cast<std::size_t>(i)];
        // Only the seats in the round: one sitting it out keeps its player but gets no cards.
        if (!user || user->UserId() == 0 || user->PlayState() != TZjhUser::PlayPlaying) continue;
        r.Seat = i;
        ++dealt_;
        const TTablePoint origin = user->CardOrigin();
        // For example, seat 5's cards go to origin.X, +80 and +160, and every other seat's to +0,
        // +20 and +40.
        const std::int32_t d = i == kLocalSeat ? kOwnCardSpacing : kCardSpacing;
        for (std::int32_t k = 0; k < 3; ++k) {
            r.Target[static_cast<std::size_t>(k)] = {origin.X + k * d, origin.Y};
            Place(i, k, deck);
        }
    }
    c.DealPhase = 1;
    ResetCounters();
    timer_->SetEnabled(true);
}

void TCardDeal::DealTick() {
    TZjhCommon& c = move_.Common();
    // A tick that comes after the deal was stopped or finished has nothing to finish.
    if (c.DealPhase == 0) return;
    bool moved = false;
    bool advanced = false;
    // The scan runs from seat 5 down and stops at the first card that moves or at a phase change,
    // so at most one card flies per tick.
    for (std::int32_t i = kSeatCount - 1; i >= 0 && !moved && !advanced; --i) {
        TDealRecord& r = c.DealTable[static_cast<std::size_t>(i)];
        // Seats at or above DealSeatLimit already have this phase's card.
        if (r.Seat == -1 || c.DealPhase < 1 || c.DealPhase > 3 || i >= c.DealSeatLimit) continue;
        const auto j = static_cast<std::size_t>(c.DealPhase - 1);
        TTablePoint& current = r.Current[j];
        const TTablePoint target = r.Target[j];
        if (TMoveMng::Distance(current, target) > TMoveMng::kStepLength) {
            // The seat changes only when a new card starts, so the sound plays once per flight.
            if (i != c.DealSoundSeat) {
                c.DealSoundSeat = i;
                if (onCardSound_) onCardSound_();
            }
            current = TMoveMng::NextStep(current, target);
            Place(i, static_cast<std::int32_t>(j), current);
            moved = true;
            continue;
        }
        // Close enough: the card snaps to its target, and the scan goes on in the same tick to
        // start the next lower seat's card.
        current = target;
        Place(i, static_cast<std::int32_t>(j), target);
        ++c.DealCount;
        c.DealSeatLimit = i;
        // Once every dealt seat has this card, the phase moves to the next card index; after card
        // 2 it drops to 0.
        if (c.DealCount != dealt_) continue;
        if (c.DealPhase < 3) {
            ++c.DealPhase;
            advanced = true;
        } else {
            c.DealPhase = 0;
        }
        ResetCounters();
    }
    if (moved || advanced) return;
    // Every card has landed: the deal is over before the finishing step runs, so that the step
    // may start a new deal.
    c.DealPhase = 0;
    timer_->SetEnabled(false);
    if (onDealFinished_) onDealFinished_();
}

bool TCardDeal::Stop() {
    TZjhCommon& c = move_.Common();
    // Either sign counts as a deal under way: a running timer or a phase other than 0.
    const bool running = Dealing() || c.DealPhase != 0;
    timer_->SetEnabled(false);
    if (!running) return false;
    // All three cards of every dealt seat are put in place, including those already there.
    for (std::int32_t i = 0; i < kSeatCount; ++i) {
        TDealRecord& r = c.DealTable[static_cast<std::size_t>(i)];
        if (r.Seat == -1) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            r.Current[k] = r.Target[k];
            Place(i, static_cast<std::int32_t>(k), r.Target[k]);
        }
    }
    c.DealPhase = 0;
    ResetCounters();
    return true;
}

} // namespace zjh
