/*
 * Logs a voice warning only the first time its flag is set.
 */
#include "platform/av/VoiceDevices.h"

#include "util/Logging.h"

namespace zjh::voice {

void LogOnce(std::atomic<bool>& flag, const char* what) {
    if (!flag.exchange(true)) qCWarning(LogPlatform(), "voice: %s", what);
}

} // namespace zjh::voice
