#include "table/SeatGeometry.h"

namespace zjh {
namespace {

// Offsets from the anchor's left and top edges.
struct Offsets {
    int headX, headY;
    TsRect name, level, coins; // Left and Top from the anchor's left and top; Right and Bottom below
};

// Label rectangles: Left = L + dl, Top = T + dt, Right = L + dr, Bottom = T + db, except the coin
// labels, whose Bottom is the anchor's Bottom (db unused, marked by kBottom).
constexpr int kBottom = 1 << 30;

constexpr std::array<Offsets, kSeatCount> kOffsets{{
    {10, 70, {20, 70, 100, 20}, {100, 70, 100, 20}, {8000, -38, 160, kBottom}},
    {10, 210, {1, 210, 100, 20}, {80, 210, 100, 20}, {5000, 210, 160, kBottom}},
    {10, 210, {0, 210, 100, 20}, {120, 210, 100, 20}, {8000, 180, 160, kBottom}},
    {-30, 210, {-70, 210, 100, 20}, {50, 210, 100, 20}, {-4000, 210, 160, kBottom}},
    {-30, 70, {-50, 70, 100, 20}, {70, 70, 100, 20}, {-5000, -37, 160, kBottom}},
    {220, 70, {250, 72, 100, 20}, {400, 48, 160, kBottom}, {335, 48, 160, kBottom}},
}};

TsRect place(const TsRect& a, const TsRect& o) {
    return {a.Left + o.Left, a.Top + o.Top, a.Left + o.Right,
            o.Bottom == kBottom ? a.Bottom : a.Top + o.Bottom};
}

} // namespace

TsRect SeatAnchor(int seat, int width, int height) {
    const int hh = (height - 108) / 2;
    const int ww = (width - 190) / 2;
    switch (seat) {
    case 1:
        return {20, -53, 190, 155};
    case 2:
        return {ww, -98, ww + 190, 155};
    case 3:
        return {width - 200, -33, width, 155};
    case 4:
        return {width - 210, hh - 51, width, hh + 137};
    case 5:
        return {0, height - 79, 190, height + 29};
    default:
        return {20, hh - 53, 190, hh + 137};
    }
}

TSeatPlaces SeatPlaces(int seat, const TsRect& a) {
    if (seat < 0 || seat >= kSeatCount) seat = 0;
    const Offsets& o = kOffsets[static_cast<std::size_t>(seat)];
    TSeatPlaces p;
    p.Head = {a.Left + o.headX, a.Top + o.headY};
    p.Name = place(a, o.name);
    p.Level = place(a, o.level);
    p.Coins = place(a, o.coins);
    if (seat == kLocalSeat) {
        p.Marks = {a.Left + 360, a.Top - 30};
        for (int k = 0; k < 3; ++k)
            p.Cards[static_cast<std::size_t>(k)] = {a.Left + 350 + 20 * k, a.Top - 145};
        p.CountdownBack = {a.Left + 220, a.Top - 50};
        p.CardOrigin = {a.Left + 280, a.Top - 60};
    } else {
        p.Marks = {a.Left + 60, a.Top + 125};
        for (int k = 0; k < 3; ++k)
            p.Cards[static_cast<std::size_t>(k)] = {a.Left + 40 + 20 * k, a.Top + 104};
        p.CountdownBack = {a.Left - 20, a.Top + 100};
        p.CardOrigin = {a.Left + 40, a.Top + 104};
    }
    return p;
}

TsRect CountdownDigitsRect(TTablePoint back, int width, int height) {
    return {back.X + 14, back.Y + 24, back.X + 14 + width, back.Y + 24 + height};
}

} // namespace zjh
