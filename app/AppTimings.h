#pragma once
// Every duration of the table window, in one place.
#include <chrono>

namespace zjh::timings {

using std::chrono::milliseconds;

// How long the client waits for the server's answer to its login before it gives up and says so.
inline constexpr milliseconds kLoginReplyWait{15000};
// Between the leave and the fold sent when the player quits a round being played.
inline constexpr milliseconds kLeaveToFold{200};

} // namespace zjh::timings

namespace zjh::timings {

// How often the player's own countdown is watched while the fold button is up.
inline constexpr milliseconds kTurnWatch{500};
// Seconds of a turn on the countdown: the first turn of a round has longer.
inline constexpr int kTurnSeconds = 30;
inline constexpr int kFirstTurnSeconds = 40;
// Seconds on the player's countdown at which the warning sound plays.
inline constexpr int kTurnWarningSeconds = 10;

} // namespace zjh::timings
