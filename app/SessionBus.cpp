/*
 * Decides whether libdbus's launch of a session bus could work by looking for, in turn, a given
 * address, a per-user bus socket and a dbus-launch program. SkipHopelessBusLaunch reads the real
 * environment and marks the bus disabled when none of them is there.
 */
#include "app/SessionBus.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace zjh {

bool BusLaunchCannotSucceed(const BusEnvironment& env) {
    if (env.address && *env.address) return false;
    if (env.runtimeDir && *env.runtimeDir && env.exists(std::string(env.runtimeDir) + "/bus")) return false;
    // libdbus tries its own installation folder first, then the path.
    if (env.exists("/usr/bin/dbus-launch")) return false;
    std::string_view path = env.path ? env.path : "";
    // A PATH of "/usr/local/bin::/usr/bin" checks /usr/local/bin/dbus-launch, skips the empty
    // entry, then checks /usr/bin/dbus-launch. A missing PATH checks nothing.
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view dir = path.substr(0, colon);
        if (!dir.empty() && env.exists(std::string(dir) + "/dbus-launch")) return false;
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    return true;
}

void SkipHopelessBusLaunch() {
    const BusEnvironment env{std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"),
                             std::getenv("PATH"), [](const std::string& file) {
                                 struct stat s {};
                                 return ::stat(file.c_str(), &s) == 0;
                             }};
    // "disabled:" is libdbus's own word for a process without a session bus.
    if (BusLaunchCannotSucceed(env)) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace zjh
