#include "server/bot/BotHand.h"

#include <algorithm>

namespace zjh::server {

BotHand ReadBotHand(const std::array<int, 3>& cards) {
    for (int card : cards) {
        if (card < 0 || card > 51) return {};
    }
    std::array<int, 3> ranks{cards[0] % 13, cards[1] % 13, cards[2] % 13};
    std::sort(ranks.begin(), ranks.end());
    const bool flush = cards[0] / 13 == cards[1] / 13 && cards[1] / 13 == cards[2] / 13;
    if (ranks[0] == ranks[2]) return {BotHandKind::Triple, ranks[0]};
    // Ace-two-three is the lowest run: the ace counts low there.
    const bool lowRun = ranks == std::array<int, 3>{0, 1, 12};
    const bool run = lowRun || (ranks[1] == ranks[0] + 1 && ranks[2] == ranks[1] + 1);
    const int runTop = lowRun ? 1 : ranks[2];
    if (run && flush) return {BotHandKind::StraightFlush, runTop};
    if (flush) return {BotHandKind::Flush, ranks[2]};
    if (run) return {BotHandKind::Straight, runTop};
    if (ranks[0] == ranks[1] || ranks[1] == ranks[2]) return {BotHandKind::Pair, ranks[1]};
    return {BotHandKind::HighCard, ranks[2]};
}

} // namespace zjh::server
