// The bus launcher is skipped only where it could not have found or started a bus.
#include "app/SessionBus.h"

#include <gtest/gtest.h>

#include <set>

namespace zjh {
namespace {

TEST(SessionBus, TheLaunchIsSkippedOnlyWithoutAddressSocketOrLauncher) {
    struct Case {
        const char* address;
        const char* runtimeDir;
        const char* path;
        std::set<std::string> files;
        bool hopeless;
    };
    const Case cases[] = {
        {nullptr, nullptr, "/usr/local/bin:/bin", {}, true},
        {"", "/run/user/1000", "/bin", {}, true},                           // empty address, no socket
        {nullptr, nullptr, nullptr, {}, true},                              // no path at all
        {"unix:path=/run/bus", nullptr, "/bin", {}, false},                 // a bus is named
        {nullptr, "/run/user/1000", "/bin", {"/run/user/1000/bus"}, false}, // the per-user bus
        {nullptr, nullptr, "/bin", {"/usr/bin/dbus-launch"}, false},        // the launcher's own folder
        {nullptr, nullptr, "/opt/x:/opt/dbus/bin", {"/opt/dbus/bin/dbus-launch"}, false},
        {nullptr, nullptr, "::/opt/dbus/bin:", {"/opt/dbus/bin/dbus-launch"}, false}, // empty items
        {nullptr, "", "/bin", {"/bus"}, true}, // an empty runtime folder
    };
    for (const Case& c : cases) {
        const BusEnvironment env{c.address, c.runtimeDir, c.path,
                                 [&](const std::string& file) { return c.files.count(file) > 0; }};
        EXPECT_EQ(BusLaunchCannotSucceed(env), c.hopeless)
            << (c.address ? c.address : "-") << " " << (c.path ? c.path : "-");
    }
}

} // namespace
} // namespace zjh
