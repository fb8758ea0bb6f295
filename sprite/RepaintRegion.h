#pragma once
// Fewer, larger rectangles to repaint. Every rectangle of a repaint costs a fixed amount (a clip, a
// fill, a pass over the sprites, a copy to the screen), so rectangles close together are better
// painted as one when the pixels added are few: a card moving by one step leaves an L-shaped
// region of three or four bands that costs less as its bounding rectangle.
#include <QRegion>

namespace zjh {

// `region` with rectangles merged into their bounding rectangle wherever that adds at most a
// quarter of their pixels (and a little more for small ones); it always covers `region`.
QRegion MergeNearbyRects(const QRegion& region);

} // namespace zjh
