/*
 * Tests TChipFlight, which creates chip sprites from a TChipsMng sheet in the manager's layers and
 * flies them along TMoveMng paths stored in the common Flights slots, driven by the fixture
 * timers. The fixture draws a sheet in which each chip is a solid rectangle of its row's colour
 * inside a magenta key, so RowOf can tell a sprite's row from one pixel. The layers are three
 * backgrounds and then a control, and chips are inserted between them. Tests check sprite counts
 * and rows, layer order, slot contents, landing points, caps, and how gathers and throws interact.
 */
#include "TableFixture.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Layers.h"
#include "table/SeatGeometry.h"
#include "table/TChipFlight.h"
#include "table/TChipsMng.h"
#include "table/TMoveMng.h"
#include "table/TableTimings.h"

#include <climits>
#include <vector>

namespace zjh::test {
namespace {

inline constexpr QRgb kChipKey = qRgb(255, 0, 255);
// The middle of every chip of sheet row `row` has this colour; the rest is the transparent key.
QRgb RowColour(int row) {
    // Only the red channel changes from row to row (row 0 is 10, row 8 is 170), so RowOf compares
    // red alone.
    return qRgb(10 + row * 20, 100, 50);
}

class ChipFlightTest : public TableFixture {
protected:
    ChipFlightTest() {
        // Each sheet cell is 40x32, with kVariants cells per row and kRows rows. The chip body
        // fills x 5..34 and y 5..26 of its cell, so RowOf's sample at (20, 16) falls inside it.
        QImage sheet(40 * TChipsMng::kVariants, 32 * TChipsMng::kRows, QImage::Format_RGB32);
        sheet.fill(kChipKey);
        for (int row = 0; row < TChipsMng::kRows; ++row)
            for (int v = 0; v < TChipsMng::kVariants; ++v)
                for (int y = 5; y < 27; ++y)
                    for (int x = 5; x < 35; ++x)
                        sheet.setPixel(40 * v + x, 32 * row + y, RowColour(row));
        Save("jel_jetton.bmp", sheet);
        chips = std::make_unique<TChipsMng>(dir.filePath("jel_jetton.bmp"));
        // The function given to TMoveMng returns n - 1 while `high` is set and 0 otherwise, so a
        // test can pick either end of the range the move manager asks for.
        move = std::make_unique<TMoveMng>(*common, [this](std::int32_t n) { return high ? n - 1 : 0; });
        move->SetTableSize(808, 640);
        std::array<TTablePoint, 6> points{};
        for (int i = 0; i < 6; ++i)
            points[static_cast<std::size_t>(i)] = TMoveMng::SeatPointFor(SeatAnchor(i, 808, 640));
        move->SetSeatPoints(points);
        // The table's background below the chips, a control above them.
        for (int i = 0; i < 3; ++i)
            manager.Layers().Add<TD2_Image>()->SetName("bg");
        // The control is added after the three backgrounds, so it is at index 3 before any chip
        // exists.
        control = manager.Layers().Add<TD2_Image>();
        control->SetName("b_ready");
        flight = std::make_unique<TChipFlight>(manager.Layers(), *chips, *move, timers);
        // With chip base 2, the first chip goes to index 3, above the backgrounds and below the
        // control.
        flight->SetChipBase(2);
    }

    std::vector<TD2_Base*> Chips() const {
        std::vector<TD2_Base*> found;
        for (int i = 0; i < manager.Layers().Count(); ++i)
            if (TD2_Base* l = manager.Layers().Items(i); l->Name().startsWith("_name")) found.push_back(l);
        return found;
    }
    int BusySlots() const {
        int n = 0;
        for (const TFlightSlot& s : common->Flights)
            n += s.Key.empty() ? 0 : 1;
        return n;
    }
    // Runs the flight timer until it stops (at most `limitMs`).
    void Land(int limitMs = 10000) {
        // Runs in whole flight steps and fails the test if the chips are still flying after
        // `limitMs`.
        for (int t = 0; t < limitMs && flight->Flying(); t += table_timing::kFlightStepMs)
            timers.Advance(table_timing::kFlightStepMs);
        ASSERT_FALSE(flight->Flying());
    }
    static TTablePoint At(const TD2_Base* l) { return {l->Left(), l->Top()}; }
    // Returns -1 when the sampled pixel matches no row's red or is not opaque.
    static int RowOf(const TD2_Base* chip) {
        const QRgb c = static_cast<const TD2_Image*>(chip)->Bitmap().pixel(20, 16);
        for (int row = 0; row < TChipsMng::kRows; ++row)
            if (qRed(c) == qRed(RowColour(row)) && qAlpha(c) == 255) return row;
        return -1;
    }

    bool high = false;
    std::unique_ptr<TChipsMng> chips;
    std::unique_ptr<TMoveMng> move;
    std::unique_ptr<TChipFlight> flight;
    TD2_Image* control = nullptr;
};

TEST_F(ChipFlightTest, ThrowLaysChipsAboveTheBackgroundBelowTheControlsAndLandsThem) {
    const TsRect anchor = SeatAnchor(0, 808, 640);
    const TTablePoint origin = TMoveMng::ThrowOriginFor(anchor);
    // 12345 splits as 10000 + 2 x 1000 + 3 x 100 + 4 x 10 + 5, which is 11 chips, the largest
    // value first.
    EXPECT_EQ(flight->ThrowChips(anchor, 12345), 11);
    EXPECT_EQ(flight->ChipCount(), 11);
    TD2_Layers& layers = manager.Layers();
    // The four fixture layers plus eleven chips.
    ASSERT_EQ(layers.Count(), 4 + 11);
    // 10000, two 1000, three 100, four 10, one 5, in creation order above the background.
    const int rows[] = {8, 6, 6, 4, 4, 4, 2, 2, 2, 2, 1};
    for (int k = 0; k < 11; ++k) {
        const TD2_Base* chip = layers.Items(3 + k);
        EXPECT_EQ(chip->Name(), QStringLiteral("_name%1").arg(k + 1));
        EXPECT_EQ(RowOf(chip), rows[k]) << k;
        EXPECT_EQ(At(chip), origin);
        // Slot k holds chip k's key, its layer index and the throw origin as its first path point.
        const TFlightSlot& slot = common->Flights[static_cast<std::size_t>(k)];
        EXPECT_EQ(slot.Key, QStringLiteral("name%1").arg(k + 1).toStdString());
        EXPECT_EQ(slot.LayerIndex, 3 + k);
        EXPECT_EQ(slot.Points[0], origin);
    }
    // The control moved up to index 14, which is 4 + 11 - 1, and is still the top layer.
    EXPECT_EQ(layers.Items(14), control) << "chips stay below the controls";
    EXPECT_TRUE(flight->Flying());

    Land();
    for (const TD2_Base* chip : Chips())
        EXPECT_EQ(At(chip), (TTablePoint{200, 200})) << "a thrown chip stays where it landed";
    EXPECT_EQ(Chips().size(), 11u);
    EXPECT_EQ(BusySlots(), 0);
    // A throw never turns on gather mode.
    EXPECT_FALSE(move->GatherMode);
}

TEST_F(ChipFlightTest, OneThrowMakesAtMost40ChipSprites) {
    struct Case {
        std::int64_t amount;
        std::int32_t sprites;
        int firstRow;
    };
    // Each throw is capped at 40 sprites, and zero or negative amounts make none. For example, 39
    // is three 10s, a 5 and four 1s, which is 8 sprites, the first from row 2.
    const Case cases[] = {
        {INT_MAX, 40, 10}, {4000000, 40, 10}, {4100000, 40, 10}, {39, 8, 2},          {75, 4, 3},
        {1, 1, 0},         {0, 0, -1},        {-7, 0, -1},       {INT64_MAX, 40, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Gathering to seat 0 and landing clears the table between cases.
        flight->GatherChips(0);
        Land();
        ASSERT_TRUE(Chips().empty());
        EXPECT_EQ(flight->ThrowChips(SeatAnchor(3, 808, 640), c.amount), c.sprites);
        EXPECT_EQ(flight->ChipCount(), c.sprites);
        const auto made = Chips();
        ASSERT_EQ(static_cast<std::int32_t>(made.size()), c.sprites);
        EXPECT_EQ(BusySlots(), c.sprites);
        EXPECT_EQ(flight->Flying(), c.sprites > 0) << "nothing thrown, nothing ticks";
        if (!made.empty()) {
            EXPECT_EQ(RowOf(made.front()), c.firstRow);
        }
    }
}

TEST_F(ChipFlightTest, TheTableHoldsAtMost400ChipsWhateverIsThrown) {
    // Forged bets one after another: the sprites stop at the table's limit and come back after a
    // gather.
    for (int i = 0; i < 30; ++i) {
        // 30 throws at 40 sprites each would be 1200 sprites, but the count stops at 400.
        flight->ThrowChips(SeatAnchor(i % 6, 808, 640), INT_MAX);
        Land();
    }
    EXPECT_EQ(flight->ChipCount(), 400);
    EXPECT_EQ(static_cast<int>(Chips().size()), 400);
    // At the limit a throw makes nothing; after a gather the table takes chips again.
    EXPECT_EQ(flight->ThrowChips(SeatAnchor(0, 808, 640), 100), 0);
    flight->GatherChips(0);
    Land();
    EXPECT_TRUE(Chips().empty());
    EXPECT_EQ(flight->ThrowChips(SeatAnchor(0, 808, 640), 100), 1);
}

TEST_F(ChipFlightTest, SmallTableThrowsToItsCentre) {
    struct Case {
        std::int32_t w, h;
        bool high;
        TTablePoint landing;
    };
    // Each axis is checked on its own. 808x400 keeps x 607 but lands at y 200, half its height,
    // and 350x900 lands at x 175, half its width. At 400x300 `high` makes no difference.
    const Case cases[] = {
        {400, 300, false, {200, 150}}, {400, 300, true, {200, 150}}, {808, 400, true, {607, 200}},
        {350, 900, true, {175, 699}},  {808, 640, true, {607, 439}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        flight->GatherChips(0);
        Land();
        // The seat anchor below uses the new size too.
        move->SetTableSize(c.w, c.h);
        high = c.high;
        ASSERT_EQ(flight->ThrowChips(SeatAnchor(1, c.w, c.h), 3), 3);
        Land();
        for (const TD2_Base* chip : Chips())
            EXPECT_EQ(At(chip), c.landing);
    }
}

// A second throw from the same seat, five steps after the first, flies alone for five steps until
// it reaches the point where the first chip waits. From the next step on, both chips move together
// and land at the same point.
TEST_F(ChipFlightTest, ALaterThrowFliesItsFirstPointsAloneThenAllAdvanceTogether) {
    const TsRect anchor = SeatAnchor(4, 808, 640);
    ASSERT_EQ(flight->ThrowChips(anchor, 1), 1);
    timers.Advance(5 * table_timing::kFlightStepMs);
    const TD2_Base* first = Chips().at(0);
    const TTablePoint waiting = At(first);
    ASSERT_NE(waiting, TMoveMng::ThrowOriginFor(anchor));

    ASSERT_EQ(flight->ThrowChips(anchor, 1), 1);
    const TD2_Base* second = Chips().at(1);
    timers.Advance(4 * table_timing::kFlightStepMs);
    EXPECT_EQ(At(first), waiting) << "the older chip waits";
    EXPECT_NE(At(second), waiting);
    timers.Advance(table_timing::kFlightStepMs);
    EXPECT_EQ(At(first), waiting);
    EXPECT_EQ(At(second), waiting) << "caught up";
    timers.Advance(table_timing::kFlightStepMs);
    EXPECT_NE(At(first), waiting);
    EXPECT_EQ(At(second), At(first)) << "together from here on";
    Land();
    EXPECT_EQ(At(first), (TTablePoint{200, 200}));
    EXPECT_EQ(At(second), (TTablePoint{200, 200}));
}

TEST_F(ChipFlightTest, GatherFliesEveryChipToTheWinnerThenRemovesThem) {
    ASSERT_EQ(flight->ThrowChips(SeatAnchor(0, 808, 640), 12345), 11);
    ASSERT_EQ(flight->ThrowChips(SeatAnchor(2, 808, 640), 4000000), 40);
    Land();
    ASSERT_EQ(Chips().size(), 51u);

    // 11 + 40 chips are on the table, so 51 are gathered, but only 40 flights get a slot.
    EXPECT_EQ(flight->GatherChips(5), 51);
    EXPECT_TRUE(move->GatherMode);
    EXPECT_EQ(BusySlots(), 40) << "flights beyond the fortieth are dropped";
    const TTablePoint winner = move->SeatPoint(5);
    int arrived = 0;
    // While the timer runs, all 51 sprites stay, and the test counts any that are sitting on the
    // winner's seat point.
    for (int t = 0; t < 10000 && flight->Flying(); t += table_timing::kFlightStepMs) {
        timers.Advance(table_timing::kFlightStepMs);
        if (flight->Flying()) {
            ASSERT_EQ(Chips().size(), 51u) << "nothing is removed while chips fly";
            for (const TD2_Base* chip : Chips())
                arrived += At(chip) == winner ? 1 : 0;
        }
    }
    EXPECT_GT(arrived, 0) << "chips reached the winner's seat before they were removed";
    EXPECT_FALSE(flight->Flying());
    EXPECT_TRUE(Chips().empty()) << "the chips that did not fly go as well";
    EXPECT_EQ(flight->ChipCount(), 0);
    EXPECT_EQ(BusySlots(), 0);
    // After the gather only the fixture's four layers remain, with the control back at index 3.
    ASSERT_EQ(manager.Layers().Count(), 4);
    EXPECT_EQ(manager.Layers().Items(3), control);

    // Nothing on the table: nothing flies and the timer stays off.
    EXPECT_EQ(flight->GatherChips(2), 0);
    EXPECT_FALSE(flight->Flying());
}

// A throw that starts during a gather ends the gather at once: the old round's four chips are
// removed and gather mode turns off. The new chip is named _name1, sits at index 3, and stays
// after landing.
TEST_F(ChipFlightTest, AThrowDuringAGatherFinishesTheGatherFirst) {
    ASSERT_EQ(flight->ThrowChips(SeatAnchor(0, 808, 640), 4000), 4);
    Land();
    ASSERT_EQ(flight->GatherChips(1), 4);
    timers.Advance(2 * table_timing::kFlightStepMs);
    ASSERT_TRUE(flight->Flying());

    ASSERT_EQ(flight->ThrowChips(SeatAnchor(3, 808, 640), 1), 1);
    const auto left = Chips();
    ASSERT_EQ(left.size(), 1u) << "the last round's chips are gone at once";
    EXPECT_EQ(left[0]->Name(), "_name1");
    EXPECT_EQ(manager.Layers().IndexOf(left[0]), 3);
    EXPECT_EQ(flight->ChipCount(), 1);
    EXPECT_FALSE(move->GatherMode);
    Land();
    EXPECT_EQ(Chips().size(), 1u) << "the new chip stays on the table";
}

TEST_F(ChipFlightTest, AFlightWhoseLayerIsNoChipMovesNothing) {
    ASSERT_EQ(flight->ThrowChips(SeatAnchor(0, 808, 640), 1), 1);
    // One chip at index 3 pushes the control to index 4.
    ASSERT_EQ(manager.Layers().IndexOf(control), 4);
    // A slot that names the control's index, above the chips, must leave the control alone.
    move->BuildPath({0, 0}, {300, 0});
    // The path must be built before AddFlight so the slot has points to fly through.
    ASSERT_TRUE(move->AddFlight("name9", 4));
    const TFloatRect before = control->Location();
    Land();
    EXPECT_EQ(control->Location(), before);
    EXPECT_EQ(At(Chips().at(0)), (TTablePoint{200, 200}));
}

} // namespace
} // namespace zjh::test
