/*
 * Tells whether a server recorded in the database is certainly dead, by probing its pid with
 * signal 0 when it ran on this host.
 */
#include "server/core/AccountsServers.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace zjh::server {

std::string ThisHost() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) return "localhost";
    return name.data();
}

std::int64_t ThisProcess() {
    return ::getpid();
}

bool GoneFromThisHost(const std::string& host, std::int64_t pid) {
    if (host != ThisHost() || pid <= 0 || pid == ThisProcess()) return false;
    // EPERM means the process exists under another user, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace zjh::server
