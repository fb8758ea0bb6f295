#pragma once
// Every period of the room panel and its receive windows, in one place.
#include <chrono>

namespace zjh::room_timing {

// The keep-alive to the room service, first sent one period after the accepted login reply.
inline constexpr std::chrono::milliseconds kKeepAlive{20000};
// The room login is sent again this often until it is answered (the datagram may be lost, or the
// server may have set it aside while checks from the same address crowded it), at most this many
// times in all: about as long as the table waits for its own login.
inline constexpr std::chrono::milliseconds kLoginResend{2000};
inline constexpr int kLoginSends = 8;
// How often a receive window redraws its volume meter (and lets an idle receiver idle).
inline constexpr std::chrono::milliseconds kMeterTick{100};
// How long the empty-line notice stays on screen.
inline constexpr std::chrono::milliseconds kNoticeShown{1000};

} // namespace zjh::room_timing
