/*
 * Writes stamped lines to stderr, with control characters replaced, and limits how often each kind
 * of line appears. Kinds are tracked in a mutex-guarded map of one-minute windows. Admit opens a
 * fresh window once the old one is a minute old and lets up to the given number of lines through.
 * It counts the lines it refuses and hands that count to the next line it admits.
 */
#include "server/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace zjh::server {
namespace {
std::atomic<bool> enabled{true};

// Lines of one kind a stranger or a persisting fault may cause: up to this many in each window.
constexpr int strangerLines = 20;
constexpr int repeatedLines = 5;
constexpr std::int64_t windowMs = 60000;
// Kinds are fixed texts of the callers, so there are few; past this many they share one window.
constexpr std::size_t maxKinds = 64;

struct Window {
    std::int64_t StartMs = 0;
    bool Open = false;
    int Lines = 0;
    std::uint64_t LeftOut = 0;
};

std::mutex windowMutex;
// std::less<> lets find take the string_view kind without building a string.
std::map<std::string, Window, std::less<>> windows;

} // namespace

namespace log_detail {

std::optional<std::uint64_t> Admit(std::string_view kind, int lines) {
    const std::lock_guard lock(windowMutex);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    auto it = windows.find(kind);
    // Past 64 kinds, new ones go under the empty key and share its window; emplace returns the
    // existing entry once that key is there.
    if (it == windows.end()) it = windows.emplace(windows.size() < maxKinds ? kind : "", Window{}).first;
    Window& w = it->second;
    // Example: a window opened at 0 ms admits lines until 60000 ms, when the next call starts a
    // new one. That clears Lines but keeps LeftOut for the first line of the new window.
    if (!w.Open || now - w.StartMs >= windowMs) {
        w.Open = true;
        w.StartMs = now;
        w.Lines = 0;
    }
    if (w.Lines >= lines) {
        ++w.LeftOut;
        return std::nullopt;
    }
    ++w.Lines;
    // Returns the count left out and resets it, so each omitted line is reported once.
    return std::exchange(w.LeftOut, 0);
}

int StrangerLines() {
    return strangerLines;
}

int RepeatedLines() {
    return repeatedLines;
}

void WriteAdmitted(std::string text, std::uint64_t leftOut) {
    if (leftOut) text += " (" + std::to_string(leftOut) + " similar lines left out)";
    LogLine(text);
}

} // namespace log_detail

void SetLogEnabled(bool on) {
    enabled = on;
}

bool LogEnabled() {
    return enabled;
}

void LogLine(std::string_view text) {
    if (!enabled) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // gmtime_r gives UTC without the shared buffer that gmtime uses.
    gmtime_r(&t, &tm);
    char stamp[40];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string line(stamp, n);
    char frac[8];
    // The dot, three digits and a space take five characters plus the terminator, which fits in
    // frac.
    std::snprintf(frac, sizeof frac, ".%03d ", static_cast<int>(ms));
    line += frac;
    // Control characters from the network would let one event forge another line.
    for (const char c : text)
        line += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    line += '\n';
    std::size_t done = 0;
    // write may take fewer bytes than asked; the loop resumes where it stopped and gives up at the
    // first error or zero write.
    while (done < line.size()) {
        const ssize_t w = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
}

void LogStranger(std::string_view text) {
    // The lambda builds the string only when Admit lets the line through, and text is still valid
    // because the call finishes before returning.
    LogStranger([text] { return std::string(text); });
}

void LogRepeated(std::string_view kind, std::string_view text) {
    LogRepeated(kind, [text] { return std::string(text); });
}

} // namespace zjh::server
