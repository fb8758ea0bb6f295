/*
 * Keeps the client's betting numbers as a round moves on. ApplyLogin takes the table's units, and
 * StartRound resets the round to them. ApplyBet follows the other players' bets. The own-turn and
 * chip methods move Chipping, the amount the player would bet next. Sums that can grow are formed
 * in 64 bits and clamped back with ClampToInt32.
 */
#include "table/TBetState.h"

#include "util/Numeric.h"

#include <algorithm>

namespace zjh {

void TBetState::ApplyLogin(const LoginReply& reply) {
    // Kept so that StartRound can restore the units, which ApplyBet changes during a round.
    TableParams = {reply.ante, reply.openUnit, reply.blindUnit, reply.oneBetMax, reply.personalMax};
    BaseBet = reply.ante;
    Pot = 0;
    MyTotalBet = 0;
    OpenBet = reply.openUnit;
    BlindBet = reply.blindUnit;
    SingleMax = reply.oneBetMax;
    PersonalMax = reply.personalMax;
    Chipping = 0;
    TurnCount = 0;
    Looked = false;
}

void TBetState::StartRound(std::int32_t firstActor) {
    Pot = 0;
    // The player's stake starts at the ante rather than 0.
    MyTotalBet = TableParams[Ante];
    BaseBet = TableParams[Ante];
    BlindBet = TableParams[BlindParam];
    OpenBet = TableParams[OpenParam];
    TurnCount = 0;
    Looked = false;
    // Chipping holds the ante until BeginOwnTurn sets it to one unit.
    Chipping = BaseBet;
    FirstActor = firstActor;
}

void TBetState::ApplyBet(std::int32_t amount, bool looked, std::int32_t pot) {
    // A looked bet counts double, so the blind unit is half of it.
    if (looked) {
        // For example, a looked bet of 40 and a blind bet of 20 both give BlindBet 20 and OpenBet
        // 40. An odd looked bet of 41 gives 20 and 41.
        BlindBet = amount / 2;
        OpenBet = amount;
    } else {
        BlindBet = amount;
        OpenBet = ClampToInt32(std::int64_t{2} * amount);
    }
    // BaseBet follows the blind unit, not the amount bet.
    BaseBet = BlindBet;
    Pot = pot;
}

bool TBetState::BeginOwnTurn() {
    Chipping = Unit();
    // TurnCount stops at kCompareTurn. The first turn returns false and every later turn returns
    // true.
    if (TurnCount < kCompareTurn) ++TurnCount;
    return TurnCount == kCompareTurn;
}

void TBetState::LookOwnCards() {
    Looked = true;
    Chipping = ClampToInt32(std::int64_t{2} * BlindBet);
}

std::int32_t TBetState::FollowOwn() {
    const std::int32_t bet = Chipping;
    AddOwnStake(bet);
    Chipping = 0;
    return bet;
}

void TBetState::AddOwnStake(std::int32_t amount) {
    MyTotalBet = ClampToInt32(std::int64_t{MyTotalBet} + amount);
}

TChipButtons TBetState::ChipButtons(std::int32_t coins) const {
    // For example, with Chipping 40, a unit of 20, SingleMax 100 and 200 coins, all four flags are
    // true: 40-20 ≥ 20, 200-40-20 ≥ 20 with 40 < 100, 200 ≥ 20, and 200-100 ≥ 20.
    const std::int64_t a = Chipping, u = Unit(), c = coins;
    return {.down = a - u >= u && c >= u,
            .up = c - a - u >= u && a < SingleMax,
            .minimum = c >= u,
            .maximum = c - SingleMax >= u};
}

bool TBetState::ChipDown() {
    const std::int32_t before = Chipping;
    // There is no floor here beyond the 32-bit clamp; the down flag from ChipButtons decides when
    // this is offered.
    Chipping = ClampToInt32(std::int64_t{Chipping} - Unit());
    return Chipping != before;
}

bool TBetState::ChipUp() {
    const std::int64_t next = std::int64_t{Chipping} + Unit();
    // A step past ChipLimit is refused. For example, before looking with SingleMax 100 the limit
    // is 50, so Chipping 40 with a unit of 20 stays at 40.
    if (next > ChipLimit()) return false;
    const std::int32_t before = Chipping;
    Chipping = ClampToInt32(next);
    return Chipping != before;
}

bool TBetState::ChipMinimum() {
    const std::int32_t before = Chipping;
    Chipping = Unit();
    return Chipping != before;
}

bool TBetState::ChipMaximum(std::int32_t myCoins) {
    const std::int32_t m = ChipLimit();
    // Refused unless at least one unit of coins remains beyond the limit. For example, 120 coins,
    // limit 100 and unit 20 pass.
    if (std::int64_t{myCoins} - m < Unit()) return false;
    const std::int32_t before = Chipping;
    Chipping = m;
    return Chipping != before;
}

TAffordability TBetState::CheckAffordability(std::int32_t coins, int playing) const {
    TAffordability r;
    const std::int64_t c = coins;
    // Warns when the coins would not cover one maximum bet from each player in the round; the
    // branches below may hide the warning again.
    if (c < std::int64_t{playing} * SingleMax) r.lowCoinsPopup = TShowChange::Show;
    const std::int64_t u = Unit();
    if (Looked) {
        r.lookEnabled = false;
        // Fewer coins than one unit leaves only folding. Strictly between one and two units leaves
        // comparing or folding. Exactly one unit, or two or more, changes nothing here.
        if (u > c) {
            r.followButton = r.compareButtons = TShowChange::Hide;
            r.foldOnlyPopup = TShowChange::Show;
            r.lowCoinsPopup = r.compareOrFoldPopup = TShowChange::Hide;
        } else if (u < c && c < 2 * u) {
            r.followButton = TShowChange::Hide;
            r.foldOnlyPopup = TShowChange::Hide;
            r.compareOrFoldPopup = TShowChange::Show;
        }
        return r;
    }
    r.lookEnabled = true;
    // A unit of zero or less would divide by zero: such a unit is always affordable.
    if (u > 0 && c / u < 2) {
        r.followButton = r.lookButton = TShowChange::Hide;
        r.compareOrFoldPopup = TShowChange::Show;
        r.foldOnlyPopup = TShowChange::Hide;
    }
    if (u > c) {
        r.followButton = r.compareButtons = TShowChange::Hide;
        r.foldOnlyPopup = TShowChange::Show;
        r.compareOrFoldPopup = r.lowCoinsPopup = TShowChange::Hide;
    }
    return r;
}

} // namespace zjh
