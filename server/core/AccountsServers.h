#pragma once
// What the accounts back ends know of the servers sharing a database besides their leases: a
// server on this machine whose process is gone is dead at once, without waiting for its lease.
#include <cstdint>
#include <string>

namespace zjh::server {

// This machine's name, as the servers' rows record it.
std::string ThisHost();
// This process's id.
std::int64_t ThisProcess();
// Whether the server recorded as running on `host` as process `pid` is certainly gone: it ran on
// this machine and no such process exists.
bool GoneFromThisHost(const std::string& host, std::int64_t pid);

} // namespace zjh::server
