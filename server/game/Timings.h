#pragma once
// The game service's durations beyond the settings file: how long the clients' card deal runs,
// and how often a table retries giving back stakes.
#include <cstdint>

namespace zjh::server::timings {

// The clients deal every card alone, from the deck in the middle of the table to its place, one
// step of 35 pixels every 10 ms; each of the three rounds of cards ends on a tick of its own, and
// one more tick finds the deal over. A client starts the first player's turn countdown only then.
constexpr std::int64_t kDealTickMs = 10;
constexpr int kDealStepPixels = 35;
// The longest way a card flies in the clients' default 808 x 640 table area: from the deck to the
// left seat at the top, about 380 pixels. At that size six players' deal takes 1.48 s on the
// clients; this bound gives 2.02 s.
constexpr int kLongestCardPathPixels = 380;
// Room for a client whose timers run late and for the network: the server ends a turn only after
// the client's countdown for it has shown 0.
constexpr std::int64_t kTurnGraceMs = 1000;

// How long the deal to `players` players runs on a client, at most.
constexpr std::int64_t DealMs(int players) {
    const int stepsPerCard = (kLongestCardPathPixels + kDealStepPixels - 1) / kDealStepPixels;
    return (3LL * players * stepsPerCard + 4) * kDealTickMs;
}

// A seated client's heartbeats are answered up to this many at once, then one a second: its own
// come every 20 s, and one follows each of the player's actions, which may come in quick bursts.
constexpr double kHeartbeatAnswerBurst = 8;
constexpr double kHeartbeatAnswersPerSecond = 1;

// How often a table tries again to give back the stakes of a round the database called off.
constexpr std::int64_t kRefundRetryMs = 1000;

} // namespace zjh::server::timings
