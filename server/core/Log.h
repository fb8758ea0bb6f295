#pragma once
// One line per significant event on stderr, stamped with the UTC time. Each line goes out in a
// single write so that lines of the two services never interleave. Never pass a password here.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zjh::server {

void LogLine(std::string_view text);

// A line that anyone on the network can cause (a refused login, a dropped request): at most a
// few such lines a minute reach the log, so that a stranger cannot fill the disk with it; the
// next line let through says how many were left out.
void LogStranger(std::string_view text);

// A line that can repeat without end while something persists (a player's refused requests, a
// database that refuses writes): lines of one kind reach the log at most five times a minute, and
// the next line of that kind let through says how many were left out. `kind` names the line's
// kind, a fixed text of the caller.
void LogRepeated(std::string_view kind, std::string_view text);

// Tests and benchmarks silence the log; the program leaves it on.
void SetLogEnabled(bool enabled);
bool LogEnabled();

namespace log_detail {
// Whether a line of `kind` may go out now (up to `lines` a window), with how many were left out
// before it; nothing when it may not.
std::optional<std::uint64_t> Admit(std::string_view kind, int lines);
int StrangerLines();
int RepeatedLines();
void WriteAdmitted(std::string text, std::uint64_t leftOut);
} // namespace log_detail

// The same three, with the line's text made by `text()` only when the line will be written: on a
// busy path most lines are silenced or left out, and their text would be built for nothing.
template <std::invocable Text> void LogLine(Text&& text) {
    if (LogEnabled()) LogLine(std::string_view(text()));
}
template <std::invocable Text> void LogStranger(Text&& text) {
    if (!LogEnabled()) return;
    if (const auto leftOut = log_detail::Admit("stranger", log_detail::StrangerLines()))
        log_detail::WriteAdmitted(text(), *leftOut);
}
template <std::invocable Text> void LogRepeated(std::string_view kind, Text&& text) {
    if (!LogEnabled()) return;
    if (const auto leftOut = log_detail::Admit(kind, log_detail::RepeatedLines()))
        log_detail::WriteAdmitted(text(), *leftOut);
}

} // namespace zjh::server
