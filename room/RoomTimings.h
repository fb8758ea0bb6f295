#pragma once
// Every period of the room panel and its receive windows, in one place.
#include <chrono>

namespace zjh::room_timing {

// The keep-alive to the room service, first sent one period after the accepted login reply.
inline constexpr std::chrono::milliseconds kKeepAlive{20000};
// How often a receive window redraws its volume meter (and lets an idle receiver idle).
inline constexpr std::chrono::milliseconds kMeterTick{100};
// How long the empty-line notice stays on screen.
inline constexpr std::chrono::milliseconds kNoticeShown{1000};

} // namespace zjh::room_timing
