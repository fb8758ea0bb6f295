#pragma once
// Every duration of the table window, in one place. The turn's own length is the table model's
// (table/TableTimings.h): the seats count it down.
#include <chrono>

namespace zjh::app_timing {

using std::chrono::milliseconds;

// How long the client waits for the server's answer to its login before it gives up and says so.
inline constexpr milliseconds kLoginReplyWait{15000};
// Between two sends of the same login while its answer has not come: the datagram may be lost, or
// the server may have set it aside while checks from the same address crowded its queue.
inline constexpr milliseconds kLoginResend{2000};
// Between the leave and the fold sent when the player quits a round being played.
inline constexpr milliseconds kLeaveToFold{200};
// How often the player's own countdown is watched while the fold button is up.
inline constexpr milliseconds kTurnWatch{500};
// After a heartbeat, how long nothing at all may come from the game server before the line is
// taken as dropped. The server answers a seated client's heartbeat at once.
inline constexpr milliseconds kLinkQuietWait{5000};
// Between two logins while the line is down, until one is answered.
inline constexpr milliseconds kComebackRetry{2000};
// Seconds on the player's countdown at which the warning sound plays.
inline constexpr int kTurnWarningSeconds = 10;

} // namespace zjh::app_timing
