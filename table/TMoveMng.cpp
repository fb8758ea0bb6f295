/*
 * Builds flight paths in the shared TZjhCommon data. BuildPath walks Current toward Target with
 * NextStep until Distance shows that one more step reaches the target, and writes each point into
 * FlightPath. AddFlight then copies that path into a free flight slot. Each build overwrites
 * FlightPath, so a flight must be added right after its own path is built. Random chip targets
 * come from RandomBelow, which uses the injected generator or else a Mersenne Twister seeded from
 * std::random_device.
 */
#include "table/TMoveMng.h"

#include "util/Numeric.h"

#include <algorithm>
#include <cmath>

namespace zjh {
namespace {

// Keeps `length` off its edges by the margin when it has room for that, else its centre.
std::int32_t randomCoordinate(std::int32_t length, TMoveMng& move) {
    constexpr std::int32_t margin = TMoveMng::kTargetMargin;
    // Example with margin 200: a length of 1000 gives 200 + RandomBelow(600), which is 200 to 799.
    // A length of 300 has no room and gives 150. A negative length gives 0.
    if (length <= 2 * margin) return std::max(length, 0) / 2;
    return move.RandomBelow(length - 2 * margin) + margin;
}

} // namespace

TMoveMng::TMoveMng(TZjhCommon& common, Random random)
    : common_(common), random_(std::move(random)), engine_(std::random_device{}()) {
    // Starting with an empty shared path means a flight added before any BuildPath carries no
    // points.
    common_.FlightPath.fill(kNoPoint);
}

TTablePoint TMoveMng::SeatPoint(std::int32_t seat) const {
    // The double modulo maps negative seats into range: seat -1 gives ((-1 % 6) + 6) % 6 = 5.
    const std::int32_t i = ((seat % 6) + 6) % 6;
    return seatPoints_[static_cast<std::size_t>(i)];
}

TTablePoint TMoveMng::SeatPointFor(const TsRect& anchor) {
    return {ClampToInt32(std::int64_t{anchor.Left} + 40), ClampToInt32(std::int64_t{anchor.Top} + 30)};
}

TTablePoint TMoveMng::ThrowOriginFor(const TsRect& anchor) {
    const std::int64_t l = anchor.Left, t = anchor.Top;
    // Example: anchor (100, 50, 181, 151) gives (100 + 81 / 2, 50 + 101 / 2) = (140, 100). Sums
    // are taken in 64 bits and then clamped, so extreme coordinates cannot overflow.
    return {ClampToInt32(l + (anchor.Right - l) / 2), ClampToInt32(t + (anchor.Bottom - t) / 2)};
}

void TMoveMng::SetTableSize(std::int32_t width, std::int32_t height) {
    tableWidth_ = width;
    tableHeight_ = height;
}

std::int32_t TMoveMng::Distance(TTablePoint a, TTablePoint b) {
    // Differences of 32-bit coordinates need 33 bits and their squares more than 64, so the sum is
    // taken in double: exact for anything up to 2^53, which covers every distance on a screen.
    const auto dx = static_cast<double>(std::int64_t{b.X} - a.X);
    const auto dy = static_cast<double>(std::int64_t{b.Y} - a.Y);
    const double sum = dx * dx + dy * dy;
    if (!(sum > 0)) return 0;
    return RoundHalfEven(std::sqrt(sum));
}

TTablePoint TMoveMng::NextStep(TTablePoint from, TTablePoint to) {
    const std::int64_t s = kStepLength;
    // Horizontal and vertical moves are handled on their own, because the slope formula below
    // cannot serve them: a vertical line has no slope, and a horizontal one would give dx = 0 / 0.
    if (from.Y == to.Y) {
        if (from.X == to.X) return to;
        return {ClampToInt32(from.X < to.X ? std::int64_t{from.X} + s : std::int64_t{from.X} - s), from.Y};
    }
    if (from.X == to.X)
        return {from.X, ClampToInt32(from.Y < to.Y ? std::int64_t{from.Y} + s : std::int64_t{from.Y} - s)};
    const double k =
        static_cast<double>(std::int64_t{to.Y} - from.Y) / static_cast<double>(std::int64_t{to.X} - from.X);
    // sin(atan(k)) is the vertical share of a unit step, so dy is the step's vertical part and dy
    // / k its horizontal part, both for a rightward move; for a leftward target both are
    // subtracted. Example: from (0, 0) to (30, 40), k = 4/3, so dy = 35 * 0.8 = 28, dx = 21, and
    // the step lands on (21, 28).
    const double dy = static_cast<double>(s) * std::sin(std::atan(k));
    const double dx = dy / k;
    if (to.X > from.X)
        return {ClampToInt32(from.X + std::int64_t{RoundHalfEven(dx)}),
                ClampToInt32(from.Y + std::int64_t{RoundHalfEven(dy)})};
    return {ClampToInt32(from.X - std::int64_t{RoundHalfEven(dx)}),
            ClampToInt32(from.Y - std::int64_t{RoundHalfEven(dy)})};
}

void TMoveMng::BuildPath(TTablePoint from, TTablePoint to) {
    TFlightPath& path = common_.FlightPath;
    Current = from;
    Target = to;
    // Clearing first leaves kNoPoint after the last point written, which marks where the flight
    // ends.
    path.fill(kNoPoint);
    path[0] = from;
    for (std::size_t k = 1; k < path.size(); ++k) {
        // The check comes before each step, so the last step may be shorter and lands exactly on
        // the target. Example: from (0, 0) to (0, 100) gives (0, 0), (0, 35), (0, 70), (0, 100),
        // because at (0, 70) the distance is 30 <= 35.
        if (Distance(Current, Target) <= kStepLength) {
            path[k] = Target;
            return;
        }
        Current = NextStep(Current, Target);
        path[k] = Current;
    }
}

bool TMoveMng::AddFlight(std::string_view key, std::int32_t layerIndex) {
    for (TFlightSlot& slot : common_.Flights) {
        if (!slot.Key.empty()) continue;
        // Slots are searched in array order. The slot copies FlightPath as it stands now.
        slot.Key = key.empty() ? std::string("?") : std::string(key.substr(0, 7));
        slot.LayerIndex = layerIndex;
        slot.Points = common_.FlightPath;
        return true;
    }
    return false;
}

TTablePoint TMoveMng::ChipTarget() {
    const std::int32_t x = randomCoordinate(tableWidth_, *this);
    const std::int32_t y = randomCoordinate(tableHeight_, *this);
    return {x, y};
}

TTablePoint TMoveMng::DeckPoint() const {
    return {ClampToInt32(std::int64_t{tableWidth_ / 2} - kDeckOffsetX),
            ClampToInt32(std::int64_t{tableHeight_ / 2} - kDeckOffsetY)};
}

std::int32_t TMoveMng::RandomBelow(std::int32_t n) {
    if (n < 1) return 0;
    // The injected generator's answer is clamped, so a value that is negative or too large still
    // ends up in 0..n-1.
    if (random_) return std::clamp(random_(n), 0, n - 1);
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
}

} // namespace zjh
