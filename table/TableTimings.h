#pragma once
// Every duration of the table model: marks, countdowns, the result panel, animations.
#include <cstdint>

namespace zjh::table_timing {

// A seat's turn countdown steps once a second.
inline constexpr int kCountdownStepMs = 1000;
// Seconds of an ordinary turn, and of the first turn after the deal (the deal itself takes time).
inline constexpr std::int32_t kTurnSeconds = 30;
inline constexpr std::int32_t kFirstTurnSeconds = 40;
// The lost mark shows for one second before it is hidden.
inline constexpr int kMarkMs = 1000;
// The follow mark shows for two seconds, then the ready and follow marks are hidden.
inline constexpr int kFollowMarkMs = 2000;

// The result panel counts down once a second and closes itself after a minute.
inline constexpr int kEndScreenStepMs = 1000;
inline constexpr std::int32_t kEndScreenSeconds = 60;
// The panel's timer interval before its first showing; it is disabled then, so it never fires.
inline constexpr int kEndScreenIdleMs = 10000;

// Chips in flight move one step every 20 ms; a dealt card one step every 10 ms.
inline constexpr int kFlightStepMs = 20;
inline constexpr int kDealStepMs = 10;

} // namespace zjh::table_timing
