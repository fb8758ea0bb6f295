#pragma once
// What the media benchmarks measure with: a thread's own CPU time, the share of a core one thread
// used between two marks, and a quantile of a sample.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

namespace zjh::bench {

inline std::int64_t ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The CPU one thread used between its first and last call, over the wall time between them.
struct ThreadShare {
    std::int64_t firstCpu = -1, lastCpu = 0, firstWall = 0, lastWall = 0;
    void Mark(std::int64_t wallUs) {
        const std::int64_t cpu = ThreadCpuUs();
        if (firstCpu < 0) {
            firstCpu = cpu;
            firstWall = wallUs;
        }
        lastCpu = cpu;
        lastWall = wallUs;
    }
    double Percent() const {
        return lastWall > firstWall ? 100.0 * static_cast<double>(lastCpu - firstCpu) / (lastWall - firstWall)
                                    : 0;
    }
};

inline double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

} // namespace zjh::bench
