#pragma once
// On X11, Qt's accessibility bridge asks for the session bus when the first widget changes. Where
// no bus runs, libdbus then forks the bus launcher: tens of failed program starts when none is
// installed, and in a process this size the fork alone costs milliseconds, paid again on every
// page the program writes afterwards. Where that launch cannot succeed, it is not tried.
#include <functional>
#include <string>

namespace zjh {

struct BusEnvironment {
    const char* address = nullptr;    // DBUS_SESSION_BUS_ADDRESS
    const char* runtimeDir = nullptr; // XDG_RUNTIME_DIR, where a per-user bus has its socket
    const char* path = nullptr;       // PATH, searched for the launcher
    std::function<bool(const std::string&)> exists;
};

// True when libdbus would look for the session bus by launching one and no launcher is installed:
// no bus address given, no per-user bus socket, no "dbus-launch" in its own folder or on the path.
bool BusLaunchCannotSucceed(const BusEnvironment& env);

// Call first thing in main, while the process has a single thread: where the launch cannot
// succeed, tells libdbus that this process has no session bus, as its children have none either.
void SkipHopelessBusLaunch();

} // namespace zjh
