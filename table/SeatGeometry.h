#pragma once
// Where each of the six seats sits around the table, and where each of a seat's pictures goes
// around its anchor rectangle. Display seats run clockwise: 0 left, 1 upper left, 2 top centre,
// 3 upper right, 4 right, 5 the local player at the bottom. Pure arithmetic, no Qt.
#include "util/Geometry.h"

#include <array>

namespace zjh {

inline constexpr int kSeatCount = 6;
inline constexpr int kLocalSeat = 5;

// The anchor of display seat `seat` for a table area of `width` x `height`.
TsRect SeatAnchor(int seat, int width, int height);

// Every placement of one seat. Pictures take a top-left point (their size is the picture's);
// labels take a whole rectangle, which may be inverted (the label rule draws from its top-left).
struct TSeatPlaces {
    TTablePoint Head;
    TsRect Name;
    TsRect Level;
    TsRect Coins;
    TTablePoint Marks; // ready, follow and result marks
    std::array<TTablePoint, 3> Cards;
    TTablePoint CountdownBack;
    TTablePoint CardOrigin;
};

// The places of display seat `seat` (seats outside 0..5 are placed like seat 0) around `anchor`.
TSeatPlaces SeatPlaces(int seat, const TsRect& anchor);

// The countdown digits sit at a fixed offset inside their backdrop; `width` x `height` is the
// digits' current size.
TsRect CountdownDigitsRect(TTablePoint back, int width, int height);

} // namespace zjh
