#pragma once
// One line per significant event on stderr, stamped with the UTC time. Each line goes out in a
// single write so that lines of the two services never interleave. Never pass a password here.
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

} // namespace zjh::server
