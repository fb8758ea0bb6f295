#pragma once
// Window and button shapes from pictures: every pure black pixel (red, green and blue all 0, alpha
// ignored) is inside, everything else is cut away.
#include <QImage>
#include <QRegion>

namespace zjh {

// Scans rows left to right; each run of black pixels is one one-pixel-high rectangle. Rows with
// the same runs as the row above are merged into one band so a large window stays cheap.
QRegion RegionFromBlack(const QImage& image);

// The same shape held in one bit a pixel (Format_Mono): pure black stays black, every other colour
// becomes white. A window-sized mask kept for later resizes then costs a thirty-second of its
// colour picture, and paints and reads back exactly as before.
QImage BlackShape(const QImage& image);

} // namespace zjh
