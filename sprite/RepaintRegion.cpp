#include "sprite/RepaintRegion.h"

#include <cstdint>
#include <vector>

namespace zjh {
namespace {

// Pixels that cost about as much to paint as one more rectangle.
constexpr std::int64_t kPixelsPerRect = 512;
// Regions of more rectangles than this are merged no further than they come: the merging is
// quadratic in the rectangles.
constexpr int kMaxRects = 500;

std::int64_t area(const QRect& r) {
    return std::int64_t{r.width()} * r.height();
}

struct Cluster {
    QRect box;
    std::int64_t pixels = 0; // of the region inside the box
};

bool cheap(const Cluster& a, const Cluster& b) {
    const std::int64_t inside = a.pixels + b.pixels;
    return area(a.box.united(b.box)) <= inside + inside / 4 + kPixelsPerRect;
}

} // namespace

QRegion MergeNearbyRects(const QRegion& region) {
    const int count = region.rectCount();
    if (count < 2 || count > kMaxRects) return region;
    std::vector<Cluster> clusters;
    clusters.reserve(static_cast<std::size_t>(count));
    for (const QRect& r : region)
        clusters.push_back({r, area(r)});
    // Merge any two clusters that are cheap together until no pair is.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            for (std::size_t j = i + 1; j < clusters.size(); ++j) {
                if (!cheap(clusters[i], clusters[j])) continue;
                clusters[i].box = clusters[i].box.united(clusters[j].box);
                clusters[i].pixels += clusters[j].pixels;
                clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                --j;
            }
        }
    }
    if (static_cast<int>(clusters.size()) == count) return region;
    QRegion out;
    for (const Cluster& c : clusters)
        out += c.box;
    return out;
}

} // namespace zjh
