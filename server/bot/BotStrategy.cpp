#include "server/bot/BotStrategy.h"

namespace zjh::server {

BotDecision DecideTurn(const BotSituation& s) {
    // A looked player bets in open units and may go up to the one-bet maximum; a blind player
    // bets in blind units and only up to half of it.
    const std::int32_t unit = s.looked ? s.openUnit : s.blindUnit;
    const std::int32_t limit = s.looked ? s.singleMax : s.singleMax / 2;
    if (unit <= 0 || s.coins < unit) return {BotMove::Fold};
    // Comparing is allowed from the second own turn and costs the current unit.
    const bool canCompare = s.ownTurn >= 2 && s.opponents > 0;
    const BotDecision follow{BotMove::Follow, unit};
    const BotDecision compare{BotMove::Compare};

    // At the last own turn, or when the personal maximum leaves no room for another bet, the
    // round is settled by comparing.
    if (s.ownTurn >= kBotLastTurn || s.stakeLeft < unit)
        return canCompare ? compare : BotDecision{BotMove::Fold};
    if (!s.looked) {
        if (s.ownTurn >= 2 || s.dice < 30) return {BotMove::Look};
        return follow;
    }
    // With money for a single bet only, a bet now would leave nothing to answer the next one.
    const bool lastMoney = s.coins < 2 * unit;
    const BotHandKind kind = s.hand.kind;
    if (kind >= BotHandKind::Straight) {
        const std::int32_t raise = 2 * unit;
        if (raise <= limit && raise <= s.stakeLeft && s.coins >= raise) return {BotMove::Raise, raise};
        return lastMoney && canCompare ? compare : follow;
    }
    if (kind == BotHandKind::Pair) {
        if (canCompare && (lastMoney || (s.ownTurn >= 3 && s.dice < 40))) return compare;
        return follow;
    }
    // High card: a king or an ace is worth a look at the next card; anything less rarely is.
    const bool highRank = s.hand.topRank >= 11;
    if (canCompare && (lastMoney || s.dice < (highRank ? 50 : 30))) return compare;
    if (highRank && !lastMoney) return follow;
    return {BotMove::Fold};
}

} // namespace zjh::server
