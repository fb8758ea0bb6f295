#include "server/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>

namespace zjh::server {
namespace {
std::atomic<bool> enabled{true};

// Stranger lines: up to this many in each window of this length.
constexpr int strangerLines = 20;
constexpr std::int64_t strangerWindowMs = 60000;

std::mutex strangerMutex;
std::int64_t windowStartMs = 0;
bool windowOpen = false;
int linesInWindow = 0;
std::uint64_t suppressed = 0;
} // namespace

void SetLogEnabled(bool on) {
    enabled = on;
}

void LogLine(std::string_view text) {
    if (!enabled) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[40];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string line(stamp, n);
    char frac[8];
    std::snprintf(frac, sizeof frac, ".%03d ", static_cast<int>(ms));
    line += frac;
    // Control characters from the network would let one event forge another line.
    for (const char c : text)
        line += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t w = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
}

} // namespace zjh::server

namespace zjh::server {

void LogStranger(std::string_view text) {
    if (!enabled) return;
    std::string line;
    {
        const std::lock_guard lock(strangerMutex);
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        if (!windowOpen || now - windowStartMs >= strangerWindowMs) {
            windowOpen = true;
            windowStartMs = now;
            linesInWindow = 0;
        }
        if (linesInWindow >= strangerLines) {
            ++suppressed;
            return;
        }
        ++linesInWindow;
        line.assign(text);
        if (suppressed)
            line += " (" + std::to_string(std::exchange(suppressed, 0)) + " similar lines left out)";
    }
    LogLine(line);
}

} // namespace zjh::server
