#pragma once
// A rough reading of three cards for the bots' strategy: the kind of hand and its top rank, from
// the rules the server plays. It only tells a bot how much to trust its cards; the server alone
// compares hands.
#include "rules/Hand.h"

#include <array>

namespace zjh::server {

// Weakest first, so kinds compare with < and >.
using BotHandKind = HandType;

struct BotHand {
    BotHandKind kind = BotHandKind::HighCard;
    // Rank 0 is "2", 12 is "A". For a pair, the rank of the pair; for A-2-3, the 3.
    int topRank = 0;
    friend bool operator==(const BotHand&, const BotHand&) = default;
};

// Cards are coded 0 to 51: rank = v mod 13, suit = v div 13. Codes outside that range, or a card
// twice, read as the weakest hand, so a garbled record never makes a bot bold.
BotHand ReadBotHand(const std::array<int, 3>& cards);

} // namespace zjh::server
