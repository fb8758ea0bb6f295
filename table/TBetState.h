#pragma once
// The betting state of one table as the client sees it: the table's units from the login reply,
// the current round's bets, what the local player would bet next and which of the player's
// buttons the coins allow. Plain numbers in, plain numbers out: no Qt, no widgets, so the bots can
// keep the same bookkeeping.
//
// Every amount comes from the network and is a 32-bit signed number. The arithmetic runs in 64
// bits and every stored field is clamped back into 32 bits, so no input overflows anything.
#include "net/uZjhProtocol.h"

#include <array>
#include <cstdint>

namespace zjh {

// What the chip buttons may do, given the coins (see TBetState::ChipButtons).
struct TChipButtons {
    bool down = false;
    bool up = false;
    bool minimum = false;
    bool maximum = false;
    friend bool operator==(const TChipButtons&, const TChipButtons&) = default;
};

// What the affordability check decides when the player's turn begins. Each field says whether
// the thing is to be shown (or enabled); a field left at "keep" is not touched by the check.
enum class TShowChange : std::uint8_t { Keep, Show, Hide };
struct TAffordability {
    TShowChange lowCoinsPopup = TShowChange::Keep;      // TFt_nomoney
    TShowChange foldOnlyPopup = TShowChange::Keep;      // TF_qipai
    TShowChange compareOrFoldPopup = TShowChange::Keep; // TFT_BIPAI
    TShowChange followButton = TShowChange::Keep;
    TShowChange lookButton = TShowChange::Keep;
    TShowChange compareButtons = TShowChange::Keep;
    bool lookEnabled = true;
    friend bool operator==(const TAffordability&, const TAffordability&) = default;
};

class TBetState {
public:
    // Indexes of TableParams, in the order the login gives them.
    enum Param { Ante = 0, OpenParam = 1, BlindParam = 2, SingleMaxParam = 3, PersonalMaxParam = 4 };
    // The player's turns are counted up to this; from the second on, comparing is offered.
    static constexpr std::int32_t kCompareTurn = 2;

    std::array<std::int32_t, 5> TableParams{};
    std::int32_t FirstActor = 0;
    std::int32_t Pot = 0;
    std::int32_t BaseBet = 0;
    std::int32_t MyTotalBet = 0;
    std::int32_t OpenBet = 0;
    std::int32_t BlindBet = 0;
    std::int32_t SingleMax = 0;
    std::int32_t PersonalMax = 0;
    std::int32_t Chipping = 0;
    std::int32_t TurnCount = 0;
    bool Looked = false;

    // The server accepted the login: the table's units, and a fresh round state.
    void ApplyLogin(const LoginReply& reply);
    // A round starts; `firstActor` is the display seat that acts first.
    void StartRound(std::int32_t firstActor);
    // A follow or raise of `amount` by a player who had looked or not; `pot` as reported.
    void ApplyBet(std::int32_t amount, bool looked, std::int32_t pot);
    // The local player's turn begins: the next bet is one unit, and the turn is counted. Returns
    // true when comparing is offered (from the second turn on).
    bool BeginOwnTurn();
    // The local player looked at the cards.
    void LookOwnCards();
    // The local player followed with Chipping: it joins the stake and the next bet is 0. Returns
    // the amount bet.
    std::int32_t FollowOwn();
    // Adds `amount` (a compare stake) to what the local player has put in.
    void AddOwnStake(std::int32_t amount);

    // The unit of the chip buttons: the open bet once the player looked, else the blind bet.
    std::int32_t Unit() const { return Looked ? OpenBet : BlindBet; }
    // The highest bet the chip buttons allow: the single-bet maximum once looked, else half of it.
    std::int32_t ChipLimit() const { return Looked ? SingleMax : SingleMax / 2; }
    // Which chip buttons react, for a player holding `coins`.
    TChipButtons ChipButtons(std::int32_t coins) const;
    // Chip button clicks; each returns true when Chipping changed.
    bool ChipDown();
    bool ChipUp();
    bool ChipMinimum();
    bool ChipMaximum(std::int32_t myCoins);

    // The affordability check for a player holding `coins` with `playing` players in the round.
    TAffordability CheckAffordability(std::int32_t coins, int playing) const;
};

} // namespace zjh
