#include "table/SeatGeometry.h"

namespace zjh {
namespace {

// Offsets from the anchor's left and top edges. Label rectangles: Left = L + dl, Top = T + dt,
// Right = L + dr, Bottom = T + db, except where db is kBottom: then Bottom is the anchor's Bottom.
struct Offsets {
    TTablePoint head;
    TsRect name, level, coins;
    TTablePoint marks;     // ready, follow and result marks
    TTablePoint cards;     // the first card
    int cardStep;          // from one card to the next
    TTablePoint countdown; // the countdown's backdrop
    TTablePoint origin;    // where the deal lays the first card
};

constexpr int kBottom = 1 << 30;

// The marks stay off the cards, which lie face up after a round while the players ready for the
// next: left of the cards under the countdown for the seats at the top and on the left, beside
// the rank title for the right one. The left and right seats keep their names and cards out of
// the middle of the table, where the chips land; the left one sits high enough for the gift row
// and the chat in the lower left corner. The player's cards lie where the deal leaves them, 80
// pixels apart, so that a resize does not move them over the bet controls; the player's own row
// sits under them, inside the window, with its mark left of the cards and the countdown clear of
// the first card.
constexpr std::array<Offsets, kSeatCount> kOffsets{{
    {{10, 20},
     {20, 20, 100, 36},
     {100, 20, 100, 36},
     {8000, -38, 160, kBottom},
     {-18, 104},
     {40, 40},
     20,
     {-20, 36},
     {40, 40}},
    {{10, 210},
     {1, 210, 100, 20},
     {80, 210, 100, 20},
     {5000, 210, 160, kBottom},
     {-18, 168},
     {40, 104},
     20,
     {-20, 100},
     {40, 104}},
    {{10, 210},
     {0, 210, 100, 20},
     {120, 210, 100, 20},
     {8000, 180, 160, kBottom},
     {-18, 168},
     {40, 104},
     20,
     {-20, 100},
     {40, 104}},
    {{-30, 210},
     {-70, 210, 100, 20},
     {50, 210, 100, 20},
     {-4000, 210, 160, kBottom},
     {-18, 168},
     {40, 104},
     20,
     {-20, 100},
     {40, 104}},
    {{50, 16},
     {70, 16, 170, 32},
     {50, 38, 110, 54},
     {-5000, -37, 160, kBottom},
     {112, 34},
     {50, 66},
     20,
     {-14, 62},
     {50, 66}},
    {{220, 53},
     {240, 53, 360, 69},
     {438, 53, 518, 69},
     {364, 53, 434, 69},
     {220, 16},
     {280, -60},
     80,
     {210, -50},
     {280, -60}},
}};

TsRect place(const TsRect& a, const TsRect& o) {
    return {a.Left + o.Left, a.Top + o.Top, a.Left + o.Right,
            o.Bottom == kBottom ? a.Bottom : a.Top + o.Bottom};
}

TTablePoint place(const TsRect& a, TTablePoint o) {
    return {a.Left + o.X, a.Top + o.Y};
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
    p.Head = place(a, o.head);
    p.Name = place(a, o.name);
    p.Level = place(a, o.level);
    p.Coins = place(a, o.coins);
    p.Marks = place(a, o.marks);
    for (int k = 0; k < 3; ++k)
        p.Cards[static_cast<std::size_t>(k)] = {a.Left + o.cards.X + o.cardStep * k, a.Top + o.cards.Y};
    p.CountdownBack = place(a, o.countdown);
    p.CardOrigin = place(a, o.origin);
    return p;
}

TsRect CountdownDigitsRect(TTablePoint back, int width, int height) {
    return {back.X + 14, back.Y + 24, back.X + 14 + width, back.Y + 24 + height};
}

} // namespace zjh
