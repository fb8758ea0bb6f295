/*
 * Checks TMoveMng, which writes its paths into the shared TZjhCommon::FlightPath and its flights
 * into TZjhCommon::Flights. PathOf reads a path back up to its first empty point. The tests cover
 * paths built in 35-pixel steps and capped at kPathPoints, NextStep rounding, Distance at the
 * extremes of 32 bits, the 40 flight slots, chip targets drawn through an injected random
 * function, and seat, throw and deck points.
 */
#include "table/TMoveMng.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace zjh {
namespace {

using Points = std::vector<TTablePoint>;

// The points of the shared path up to its first empty one.
Points PathOf(const TZjhCommon& common) {
    Points p;
    for (const TTablePoint& q : common.FlightPath) {
        // A point whose X is -1 ends the filled part of the path.
        if (q.X == -1) break;
        p.push_back(q);
    }
    return p;
}

class MoveMngTest : public ::testing::Test {
protected:
    // The rank file does not exist; these tests need no titles.
    TZjhCommon common{"", "no-such-rank-file.ini"};
};

TEST_F(MoveMngTest, PathsEndOnTheirTargetInStepsOf35) {
    struct Case {
        TTablePoint from, to;
        Points path;
    };
    // Each path starts with its start point and ends on the target. From (100,100) to (100,300) it
    // steps 35 pixels at a time up to 275, and the last 25 pixels go straight to 300. A target 5
    // away, or the start itself, gives just two points. On the diagonal to (100,100), 35 pixels
    // rounds to 25 on each axis.
    const Case cases[] = {
        {{100, 100},
         {100, 300},
         {{100, 100}, {100, 135}, {100, 170}, {100, 205}, {100, 240}, {100, 275}, {100, 300}}},
        {{300, 50}, {200, 50}, {{300, 50}, {265, 50}, {230, 50}, {200, 50}}},
        {{0, 0}, {3, 4}, {{0, 0}, {3, 4}}},
        {{7, 7}, {7, 7}, {{7, 7}, {7, 7}}},
        {{0, 0}, {100, 100}, {{0, 0}, {25, 25}, {50, 50}, {75, 75}, {100, 100}}},
        {{0, 0}, {-100, 100}, {{0, 0}, {-25, 25}, {-50, 50}, {-75, 75}, {-100, 100}}},
        {{200, 300}, {100, 200}, {{200, 300}, {175, 275}, {150, 250}, {125, 225}, {100, 200}}},
    };
    TMoveMng move(common);
    for (const Case& c : cases) {
        // The same path is rebuilt for every case, so a shorter path must end where the longer one
        // before it still had points.
        move.BuildPath(c.from, c.to);
        EXPECT_EQ(PathOf(common), c.path) << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
        EXPECT_EQ(move.Target, c.to);
    }
}

TEST_F(MoveMngTest, PathToAFarTargetStopsShortAfter99Steps) {
    TMoveMng move(common);
    // The start plus 99 steps fill all kPathPoints slots, so the path stops 3465 pixels along and
    // never reaches 5000.
    move.BuildPath({0, 0}, {5000, 0});
    const Points p = PathOf(common);
    ASSERT_EQ(p.size(), kPathPoints);
    EXPECT_EQ(p.back(), (TTablePoint{99 * 35, 0}));
    // A long slanted path: every step is about 35 pixels and it still ends on the target.
    move.BuildPath({10, 600}, {790, 25});
    const Points q = PathOf(common);
    ASSERT_GT(q.size(), 2u);
    EXPECT_EQ(q.back(), (TTablePoint{790, 25}));
    // The last step is not checked, since it only covers what is left to the target and may be
    // short.
    for (std::size_t k = 1; k + 1 < q.size(); ++k) {
        const std::int32_t d = TMoveMng::Distance(q[k - 1], q[k]);
        EXPECT_GE(d, 34) << k;
        EXPECT_LE(d, 36) << k;
    }
}

TEST_F(MoveMngTest, NextStepRoundsEachCoordinate) {
    struct Case {
        TTablePoint from, to, step;
    };
    // To (300,400) the distance is 500, so one step moves 35*300/500 = 21 and 35*400/500 = 28.
    // Toward (1,1000) the X share, 0.035, rounds to 0. When the target is less than 35 away, the
    // step lands on it: 55 away from (5,5) gives -30 after one step, and a zero distance returns
    // the target.
    const Case cases[] = {
        {{0, 0}, {100, 100}, {25, 25}},   {{0, 0}, {-100, 100}, {-25, 25}},
        {{0, 0}, {100, -100}, {25, -25}}, {{0, 0}, {-100, -100}, {-25, -25}},
        {{0, 0}, {1, 1000}, {0, 35}},     {{0, 0}, {1000, 1}, {35, 0}},
        {{5, 5}, {5, -50}, {5, -30}},     {{5, 5}, {-50, 5}, {-30, 5}},
        {{0, 0}, {300, 400}, {21, 28}},   {{9, 9}, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMoveMng::NextStep(c.from, c.to), c.step) << c.to.X << "," << c.to.Y;
}

TEST_F(MoveMngTest, DistanceNeverOverflows) {
    struct Case {
        TTablePoint a, b;
        std::int32_t d;
    };
    // 40000 squared twice is 3.2e9, and its root 56568.5 rounds to 56569. Distances that do not
    // fit in 32 bits give INT_MAX.
    const Case cases[] = {
        {{0, 0}, {3, 4}, 5},
        {{0, 0}, {0, 0}, 0},
        {{1, 1}, {2, 2}, 1},
        // The squares' sum, 3.2e9, is past 32 bits.
        {{0, 0}, {40000, 40000}, 56569},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, INT_MAX},
        {{INT_MAX, 0}, {INT_MIN, 0}, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMoveMng::Distance(c.a, c.b), c.d) << c.b.X;
    // Steps and paths at the far ends of the coordinates stay in range.
    EXPECT_EQ(TMoveMng::NextStep({INT_MAX, 0}, {INT_MAX, 100}), (TTablePoint{INT_MAX, 35}));
    EXPECT_EQ(TMoveMng::NextStep({INT_MIN + 10, 0}, {INT_MIN, 0}), (TTablePoint{INT_MIN, 0}));
    TMoveMng move(common);
    // The longest possible diagonal still fills all kPathPoints points without overflow.
    move.BuildPath({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX});
    EXPECT_EQ(PathOf(common).size(), kPathPoints);
}

TEST_F(MoveMngTest, FortySlotsTakeFlightsInOrderAndTheRestAreDropped) {
    TMoveMng move(common);
    move.BuildPath({0, 0}, {100, 0});
    // The 40 slots fill in order, and the 41st flight is refused with false.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(move.AddFlight("name" + std::to_string(i + 1), 10 + i));
    EXPECT_FALSE(move.AddFlight("name41", 50));
    EXPECT_EQ(common.Flights[0].Key, "name1");
    // The layer index is stored as given, 10+39 = 49, and each flight takes a copy of the current
    // path.
    EXPECT_EQ(common.Flights[39].LayerIndex, 49);
    EXPECT_EQ(common.Flights[39].Points, common.FlightPath);
    // Emptying slot 7's key frees that slot, so the next flight lands there while the other 39
    // stay full.
    common.Flights[7].Key.clear();
    ASSERT_TRUE(move.AddFlight("name12345", 77));
    EXPECT_EQ(common.Flights[7].Key, "name123") << "keys keep 7 characters";
    EXPECT_EQ(common.Flights[7].LayerIndex, 77);
}

TEST_F(MoveMngTest, ChipTargetsKeepOffTheEdgesOrUseTheCentreOfASmallTable) {
    struct Case {
        std::int32_t w, h;
        TTablePoint low, high; // random giving 0, and giving n - 1
    };
    // On a side longer than 400 pixels, the target lies 200 pixels in plus random(side - 400): for
    // 808 that gives 200 to 607. A side of 400 or less uses its centre without asking for a random
    // number, so 300x250 gives (150,125). A size of 0 by -20 gives (0,0).
    const Case cases[] = {
        {808, 640, {200, 200}, {607, 439}}, {401, 640, {200, 200}, {200, 439}},
        {400, 640, {200, 200}, {200, 439}}, {808, 400, {200, 200}, {607, 200}},
        {300, 250, {150, 125}, {150, 125}}, {0, -20, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> asked;
        // This generator records every n it is asked for, so the loop below can check that no n is
        // below 1.
        TMoveMng low(common, [&](std::int32_t n) {
            asked.push_back(n);
            return 0;
        });
        TMoveMng high(common, [](std::int32_t n) { return n - 1; });
        low.SetTableSize(c.w, c.h);
        high.SetTableSize(c.w, c.h);
        EXPECT_EQ(low.ChipTarget(), c.low) << c.w << "x" << c.h;
        EXPECT_EQ(high.ChipTarget(), c.high) << c.w << "x" << c.h;
        for (std::int32_t n : asked)
            EXPECT_GE(n, 1) << "random(n) is only asked with room to spare";
    }
    // The default generator stays in range.
    TMoveMng move(common);
    move.SetTableSize(500, 420);
    for (int i = 0; i < 200; ++i) {
        const TTablePoint t = move.ChipTarget();
        // At 500x420 the X range is 200 to 299 and the Y range 200 to 219.
        EXPECT_TRUE(t.X >= 200 && t.X < 300 && t.Y >= 200 && t.Y < 220) << t.X << "," << t.Y;
    }
}

TEST_F(MoveMngTest, SeatPointsAndOrigins) {
    TMoveMng move(common);
    std::array<TTablePoint, 6> points{};
    for (int i = 0; i < 6; ++i)
        points[static_cast<std::size_t>(i)] = TMoveMng::SeatPointFor({10 * i, -53, 190, 155});
    move.SetSeatPoints(points);
    EXPECT_EQ(move.SeatPoint(0), (TTablePoint{40, -23}));
    // Seat numbers wrap modulo 6 in both directions: 7 acts as 1, -1 as 5, and INT_MIN does not
    // overflow.
    EXPECT_EQ(move.SeatPoint(7), move.SeatPoint(1));
    EXPECT_EQ(move.SeatPoint(-1), move.SeatPoint(5));
    EXPECT_EQ(move.SeatPoint(INT_MIN), move.SeatPoint(((INT_MIN % 6) + 6) % 6));
    EXPECT_EQ(TMoveMng::ThrowOriginFor({20, -53, 190, 155}), (TTablePoint{105, 51}));
    // The origin is Top plus half the height, and the half is truncated: -53 + 53/2 = -53 + 26 =
    // -27.
    EXPECT_EQ(TMoveMng::ThrowOriginFor({0, -53, 0, 0}), (TTablePoint{0, -27})) << "halves toward zero";
    // DeckPoint depends on the table size, so the size is set first.
    move.SetTableSize(808, 640);
    EXPECT_EQ(move.DeckPoint(), (TTablePoint{369, 272}));
}

} // namespace
} // namespace zjh
