// zjh-client: one player's seat at a Zha Jin Hua table.
//
//   zjh-client "address|port|position|user id|password"   seat the player as a lobby does
//   zjh-client                                            ask with the login dialog
#include "app/LaunchArgument.h"
#include "app/LeanPaintPath.h"
#include "app/QuietStart.h"
#include "app/SessionBus.h"
#include "app/StartupPictures.h"
#include "app/TFrmZjh.h"
#include "platform/gui/Picture.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZJH_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZJH_LEAK_CHECKED)
#define ZJH_LEAK_CHECKED 1
#endif
#ifdef ZJH_LEAK_CHECKED
// On X11, Qt's accessibility bridge asks libdbus for the session bus. Where none runs, libdbus tries
// to launch one and leaks the buffer it read the failed launcher's answer into: not ours to mend,
// and it would hide our own leaks behind a failed exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

constexpr const char* kUsage =
    "usage: zjh-client [\"address|port|position|user id|password\"]\n"
    "  address   the game server's IPv4 address as one 32-bit number: its four bytes in network\n"
    "            order read as a little-endian integer (127.0.0.1 is 16777343)\n"
    "  port      the game server's UDP port; the room service listens 5000 above it\n"
    "  position  table number x 6 + seat\n"
    "Without an argument the login dialog asks for the server and the account.\n";

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

// The files without which no table can be shown; a missing one ends the start with its name.
QString missingEssential(const QString& appDir) {
    for (const char* name : {"zjh/skin/form_main.ini", "tvskin/rv_form.ini", "tvskin/rv_video.ini"}) {
        QFile f(appDir + name);
        if (!f.open(QIODevice::ReadOnly)) return name;
    }
    if (!zjh::PictureReadable(appDir + "zjh/skin/poker.bmp")) return "zjh/skin/poker.bmp";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("zjh-client %s\n", ZJH_VERSION);
            return 0;
        }
    }
    std::optional<zjh::LaunchArgument> launch;
    if (argc > 1) {
        std::string error;
        launch = zjh::ParseLaunchArgument(argv[1], error);
        if (!launch) {
            std::fprintf(stderr, "zjh-client: %s; the argument looks like \"%s\" (zjh-client --help)\n",
                         error.c_str(), zjh::kLaunchArgumentForm.data());
            return 2;
        }
    }

    zjh::QuietStart();
    zjh::PreferLeanPaintPath();
    zjh::SkipHopelessBusLaunch();

#ifdef __GLIBC__
    // Large blocks (pictures, the sound output's mixing state) come straight from the system and
    // go straight back when freed. Left to itself the allocator raises this bar after the first
    // large free and then keeps such blocks for reuse, so an output closed for a quiet spell would
    // still hold its megabytes.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif

    // SIGTERM and SIGINT close the table as its close button does, logout included. They are
    // caught from here on, since the login may go out while the window is still being built; one
    // that comes before the window stands waits in the pipe until the event loop runs.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }

    // Qt takes the first thread that touches any of its objects for the main thread. The reading
    // thread below uses files and pictures before QApplication exists: this thread claims it first.
    QThread::currentThread();

    // The large pictures of the table are read on another thread while Qt starts up and the
    // window is built; whatever the window does not take is dropped once it stands.
    std::optional<zjh::PicturePreload> preload;
    if (const QFileInfo exe(QStringLiteral("/proc/self/exe")); exe.exists())
        preload.emplace(
            [dir = QFileInfo(exe.canonicalFilePath()).path() + "/"] { return zjh::StartupPictures(dir); });

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("诈金花"));
    const QString appDir = QCoreApplication::applicationDirPath() + "/";
    if (const QString missing = missingEssential(appDir); !missing.isEmpty()) {
        std::fprintf(stderr, "zjh-client: cannot read %s in %s\n", missing.toUtf8().constData(),
                     appDir.toUtf8().constData());
        return 1;
    }

    zjh::TFrmZjh window(appDir, nullptr, launch);
    preload.reset();
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &window, [&] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
        zjh::Guarded(zjh::LogApp(), "signal", [&] { window.CloseTable(false); });
    });
    if (!window.LogIn(launch)) return 0; // the dialog was cancelled: nothing was sent
    return QApplication::exec();
}
