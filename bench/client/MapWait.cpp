// Starts a program and prints how long it took until it mapped its first top-level window on the
// X display: "mapped <ms> pid <pid>". The program keeps running; this tool exits.
//
//   bench_map_wait [--timeout MS] -- program args...
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    int timeoutMs = 20000;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeoutMs = std::atoi(argv[++first]);
        else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_map_wait [--timeout MS] -- program args...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_map_wait: no X display\n");
        return 2;
    }
    // Every window created on the root, and every map of one, is reported to us.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program outlives us: it must not hold our standard output open, or a shell reading
        // our report would wait for the program to end.
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    const int fd = ConnectionNumber(display);
    while (true) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("mapped %.1f pid %d\n", ms, static_cast<int>(pid));
            return 0;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        const int left =
            timeoutMs -
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, left);
    }
    std::printf("timeout pid %d\n", static_cast<int>(pid));
    return 1;
}
