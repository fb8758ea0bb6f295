#include "server/bot/BotHand.h"

namespace zjh::server {

BotHand ReadBotHand(const std::array<int, 3>& cards) {
    if (!IsHand(cards)) return {};
    // The first key is the rank that matters most: the triple's, the pair's, the run's top (the 3
    // of A-2-3) or the highest card.
    const HandRank rank = RankHand(cards);
    return {rank.Type, rank.Keys[0]};
}

} // namespace zjh::server
