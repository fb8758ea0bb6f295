#include "table/SeatGeometry.h"

#include <gtest/gtest.h>

namespace zjh {
namespace {

// The table area of the default window (1023 x 670: the right column takes 215 pixels, the top
// strip and the bottom edge 30) and a second, odd size so that the halving is seen to truncate.
constexpr std::pair<int, int> kSizes[] = {{808, 640}, {641, 501}};

TEST(SeatGeometry, Anchors) {
    for (const auto& [W, H] : kSizes) {
        const int hh = (H - 108) / 2, ww = (W - 190) / 2;
        EXPECT_EQ(SeatAnchor(0, W, H), (TsRect{20, hh - 53, 190, hh + 137}));
        EXPECT_EQ(SeatAnchor(1, W, H), (TsRect{20, -53, 190, 155}));
        EXPECT_EQ(SeatAnchor(2, W, H), (TsRect{ww, -98, ww + 190, 155}));
        EXPECT_EQ(SeatAnchor(3, W, H), (TsRect{W - 200, -33, W, 155}));
        EXPECT_EQ(SeatAnchor(4, W, H), (TsRect{W - 210, hh - 51, W, hh + 137}));
        EXPECT_EQ(SeatAnchor(5, W, H), (TsRect{0, H - 79, 190, H + 29}));
    }
}

TEST(SeatGeometry, LabelsAndHeadAroundTheAnchor) {
    const TsRect a{100, 200, 290, 390};
    const int L = a.Left, T = a.Top, B = a.Bottom;
    struct Row {
        TTablePoint head;
        TsRect name, level, coins;
    };
    // The left and right seats keep head, name and title out of the chips' landing area; the
    // player's own row lies under the own cards, inside the window.
    const Row rows[kSeatCount] = {
        {{L + 10, T + 20},
         {L + 20, T + 20, L + 100, T + 36},
         {L + 100, T + 20, L + 100, T + 36},
         {L + 8000, T - 38, L + 160, B}},
        {{L + 10, T + 210},
         {L + 1, T + 210, L + 100, T + 20},
         {L + 80, T + 210, L + 100, T + 20},
         {L + 5000, T + 210, L + 160, B}},
        {{L + 10, T + 210},
         {L, T + 210, L + 100, T + 20},
         {L + 120, T + 210, L + 100, T + 20},
         {L + 8000, T + 180, L + 160, B}},
        {{L - 30, T + 210},
         {L - 70, T + 210, L + 100, T + 20},
         {L + 50, T + 210, L + 100, T + 20},
         {L - 4000, T + 210, L + 160, B}},
        {{L + 50, T + 16},
         {L + 70, T + 16, L + 170, T + 32},
         {L + 50, T + 38, L + 110, T + 54},
         {L - 5000, T - 37, L + 160, B}},
        {{L + 220, T + 53},
         {L + 240, T + 53, L + 360, T + 69},
         {L + 438, T + 53, L + 518, T + 69},
         {L + 364, T + 53, L + 434, T + 69}},
    };
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const TSeatPlaces p = SeatPlaces(seat, a);
        const Row& r = rows[seat];
        EXPECT_EQ(p.Head, r.head) << seat;
        EXPECT_EQ(p.Name, r.name) << seat;
        EXPECT_EQ(p.Level, r.level) << seat;
        EXPECT_EQ(p.Coins, r.coins) << seat;
    }
}

TEST(SeatGeometry, MarksCardsAndCountdown) {
    const TsRect a{100, 200, 290, 390};
    const int L = a.Left, T = a.Top;
    struct Places {
        TTablePoint marks, card0;
        int step;
        TTablePoint countdown, origin;
    };
    // The marks lie beside the cards, never on them; the deal lays the cards where the layout
    // puts them, the player's 80 pixels apart.
    const Places places[kSeatCount] = {
        {{L - 18, T + 104}, {L + 40, T + 40}, 20, {L - 20, T + 36}, {L + 40, T + 40}},
        {{L - 18, T + 168}, {L + 40, T + 104}, 20, {L - 20, T + 100}, {L + 40, T + 104}},
        {{L - 18, T + 168}, {L + 40, T + 104}, 20, {L - 20, T + 100}, {L + 40, T + 104}},
        {{L - 18, T + 168}, {L + 40, T + 104}, 20, {L - 20, T + 100}, {L + 40, T + 104}},
        {{L + 112, T + 34}, {L + 50, T + 66}, 20, {L - 14, T + 62}, {L + 50, T + 66}},
        {{L + 220, T + 16}, {L + 280, T - 60}, 80, {L + 210, T - 50}, {L + 280, T - 60}},
    };
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const TSeatPlaces p = SeatPlaces(seat, a);
        const Places& e = places[seat];
        EXPECT_EQ(p.Marks, e.marks) << seat;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p.Cards[static_cast<std::size_t>(k)], (TTablePoint{e.card0.X + e.step * k, e.card0.Y}))
                << seat << " card " << k;
        EXPECT_EQ(p.CountdownBack, e.countdown) << seat;
        EXPECT_EQ(p.CardOrigin, e.origin) << seat;
    }
    EXPECT_EQ(CountdownDigitsRect({10, 20}, 30, 40), (TsRect{24, 44, 54, 84}));
    // A seat number from nowhere is placed like seat 0 instead of reading outside the table.
    EXPECT_EQ(SeatPlaces(-1, a).Head, SeatPlaces(0, a).Head);
    EXPECT_EQ(SeatPlaces(6, a).Marks, SeatPlaces(0, a).Marks);
}

} // namespace
} // namespace zjh
