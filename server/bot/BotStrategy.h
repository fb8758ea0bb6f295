#pragma once
// What a bot does when the server says it is its turn. A pure function of what the bot knows, with
// the bot's dice passed in, so a table of situations pins every choice down.
#include "server/bot/BotHand.h"

#include <cstdint>
#include <limits>

namespace zjh::server {

enum class BotMove { Look, Follow, Raise, Compare, Fold };

struct BotSituation {
    bool looked = false;
    BotHand hand;               // meaningful only once the bot has looked
    int ownTurn = 1;            // 1 on the bot's first turn of the round
    std::int32_t blindUnit = 0; // the current units, as the last bet left them
    std::int32_t openUnit = 0;
    std::int32_t singleMax = 0;
    std::int32_t coins = 0;
    int opponents = 0; // other players still in the round
    int dice = 0;      // 0 to 99, drawn afresh for every decision
    // The most the bot may still bet this round under the personal maximum; comparing is not
    // bound by it.
    std::int32_t stakeLeft = std::numeric_limits<std::int32_t>::max();
};

struct BotDecision {
    BotMove move = BotMove::Fold;
    std::int32_t amount = 0; // the bet of a follow or raise
    friend bool operator==(const BotDecision&, const BotDecision&) = default;
};

// From this own turn on a bot stops betting and settles the round by comparing (or folding), so
// that two bold bots cannot keep a round going forever.
inline constexpr int kBotLastTurn = 6;

BotDecision DecideTurn(const BotSituation& s);

} // namespace zjh::server
