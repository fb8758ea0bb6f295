#pragma once
// The straight-line paths of everything that flies across the table: chips thrown to the table
// and gathered to a winner (TChipFlight), and the dealt cards (TCardDeal). A path is a list of
// points 35 pixels apart that ends exactly on its target. The paths and the flight slots live in
// the shared game data; this class builds them and knows the table's size and the seats' gathering
// points, which the table window's resize handler keeps up to date. No Qt.
#include "table/TZjhCommon.h"
#include "util/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string_view>

namespace zjh {

class TMoveMng final {
public:
    // Pixels per step of every flight.
    static constexpr std::int32_t kStepLength = 35;
    // Random chip targets keep this far from the table's edges.
    static constexpr std::int32_t kTargetMargin = 200;
    // A 71 x 96 card is centred on the table at (W div 2 - 35, H div 2 - 48).
    static constexpr std::int32_t kDeckOffsetX = 35;
    static constexpr std::int32_t kDeckOffsetY = 48;

    // Uniform over 0..n-1 for n >= 1.
    using Random = std::function<std::int32_t(std::int32_t n)>;

    // Marks the path empty; `random` (a seeded generator when empty) picks chip targets and
    // variants, so tests can fix it.
    explicit TMoveMng(TZjhCommon& common, Random random = {});

    // Stores where gathered chips go, by display seat (SeatPointFor each seat's anchor).
    void SetSeatPoints(const std::array<TTablePoint, 6>& points) { seatPoints_ = points; }
    // Where chips gathered to `seat` land; any seat number is taken modulo 6 (never negative).
    TTablePoint SeatPoint(std::int32_t seat) const;
    // A seat's gathering point: 40 right of and 30 below its anchor's top-left corner.
    static TTablePoint SeatPointFor(const TsRect& anchor);
    // The middle of a seat's anchor, where its thrown chips start (division toward zero).
    static TTablePoint ThrowOriginFor(const TsRect& anchor);

    // Stores the table area's width and height (the resize handler's W and H).
    void SetTableSize(std::int32_t width, std::int32_t height);
    std::int32_t TableWidth() const { return tableWidth_; }
    std::int32_t TableHeight() const { return tableHeight_; }

    // Rounded straight distance between two points, 0 for the same point; never overflows.
    static std::int32_t Distance(TTablePoint a, TTablePoint b);
    // One 35-pixel step from `from` toward `to`, each coordinate rounded; `to` itself when the
    // points are equal.
    static TTablePoint NextStep(TTablePoint from, TTablePoint to);
    // Fills the shared FlightPath from `from` to `to`: at most 100 points, the last exactly on
    // `to` unless it lies more than 99 steps away.
    void BuildPath(TTablePoint from, TTablePoint to);
    // Copies FlightPath into the first free flight slot with `key` (cut to 7 characters; an empty
    // key is stored as "?" so the slot counts as busy) and `layerIndex`. False when all 40 slots
    // are busy: the flight is dropped.
    bool AddFlight(std::string_view key, std::int32_t layerIndex);

    // A random spot for a thrown chip, 200 pixels or more from each edge; an axis of 400 pixels
    // or less has no room for that and uses the table's centre on that axis.
    TTablePoint ChipTarget();
    // The top-left at which a card lies centred on the table: the deck of the deal.
    TTablePoint DeckPoint() const;
    // Uniform over 0..n-1 (0 when n < 1).
    std::int32_t RandomBelow(std::int32_t n);

    TZjhCommon& Common() const { return common_; }

    // When every flight has ended, the chips are removed (a gather) or stay (a throw).
    bool GatherMode = false;
    // Where the path being built has got to, and its end.
    TTablePoint Current;
    TTablePoint Target;

private:
    TZjhCommon& common_;
    Random random_;
    std::mt19937 engine_;
    std::array<TTablePoint, 6> seatPoints_{};
    std::int32_t tableWidth_ = 0;
    std::int32_t tableHeight_ = 0;
};

} // namespace zjh
