#pragma once
// The card deal at the start of a round: the three cards of every seated player fly from the deck
// in the middle of the table to their places, one card at a time, seats 5 down to 0, first every
// player's card 0, then card 1, then card 2. The card sound starts once for each card's flight;
// when the last card has landed the deal runs the table window's finishing step (the first
// player's turn). Its timer runs only while a card moves.
#include "table/TMoveMng.h"
#include "table/TTableTimer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace zjh {

class TZjhUser;

class TCardDeal final {
public:
    using Callback = std::function<void()>;
    // The other seats' cards lie 20 pixels apart, the player's own (seat 5) 80.
    static constexpr std::int32_t kCardSpacing = 20;
    static constexpr std::int32_t kOwnCardSpacing = 80;

    explicit TCardDeal(TMoveMng& move, TTimerSource& timers = TTimerSource::Ui());
    ~TCardDeal();
    TCardDeal(const TCardDeal&) = delete;
    TCardDeal& operator=(const TCardDeal&) = delete;

    // The six seats by display seat (null for none); a seat takes part when its user id is not 0.
    void SetSeats(const std::array<TZjhUser*, 6>& seats) { seats_ = seats; }
    // Called each time a new card starts to fly (the table window plays the card sound).
    void SetOnCardSound(Callback callback) { onCardSound_ = std::move(callback); }
    // Called once when the last card has landed (the first player's turn); never after Stop.
    void SetOnDealFinished(Callback callback) { onDealFinished_ = std::move(callback); }

    // Puts every seated player's three cards on the deck and starts dealing them; a deal under
    // way starts over. With nobody seated the deal finishes at the first tick.
    void StartDeal();
    // Moves the one card under way by one step, or lands it and picks the next; runs the
    // finishing step when every card has landed. The timer calls it every 10 ms.
    void DealTick();
    // Ends a deal under way without its finishing step (a round that ends during the deal): the
    // timer stops and every card still on its way is put in its place. False when no deal ran.
    bool Stop();
    // True from StartDeal until the deal has finished or was stopped.
    bool Dealing() const;

private:
    void ResetCounters();
    void Place(std::int32_t seat, std::int32_t card, TTablePoint p) const;

    TMoveMng& move_;
    std::unique_ptr<TTableTimer> timer_;
    std::array<TZjhUser*, 6> seats_{};
    Callback onCardSound_;
    Callback onDealFinished_;
    // Seats dealt to, fixed when the deal starts, so a player who leaves mid-deal cannot stall it.
    std::int32_t dealt_ = 0;
};

} // namespace zjh
