#pragma once
// The table's shared game data: the betting state (TBetState), the gift catalogue, the rank
// titles, the sound switch, the chat templates, and the working storage of the chip flights and
// the card deal. One instance lives as long as the table window; the round handlers read and write
// its fields directly. No Qt: paths and texts are bytes (texts in GBK).
#include "net/uZjhProtocol.h"
#include "table/TBetState.h"
#include "table/TRankTable.h"
#include "util/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zjh {

// A path point with X = -1 is empty (or already flown).
inline constexpr TTablePoint kNoPoint{-1, -1};
inline constexpr std::size_t kPathPoints = 100;
using TFlightPath = std::array<TTablePoint, kPathPoints>;

// One chip in flight: its sprite's name without the first character (empty: a free slot), its
// index in the layer collection, and the points still to fly.
struct TFlightSlot {
    std::string Key;
    std::int32_t LayerIndex = 0;
    TFlightPath Points = EmptyPath();
    static constexpr TFlightPath EmptyPath() {
        TFlightPath p{};
        p.fill(kNoPoint);
        return p;
    }
};

// One seat's three cards during the deal: where each is and where it goes. Seat -1: nobody.
struct TDealRecord {
    std::int32_t Seat = -1;
    std::array<TTablePoint, 3> Current{};
    std::array<TTablePoint, 3> Target{};
};

class TZjhCommon final : public TBetState {
public:
    static constexpr std::size_t kFlightSlots = 40;
    static constexpr std::size_t kSeats = 6;

    // `configDir`: the folder of the configuration files, without a trailing separator (the
    // executable's folder + "config"). `rankFile`: the rank titles, "zjh/rank.ini" relative to the
    // current directory. A missing or damaged rank file leaves no (or fewer) titles.
    explicit TZjhCommon(std::string configDir, const std::string& rankFile = "zjh/rank.ini");

    std::string ConfigDir;
    GiftTable GiftCatalogue;
    std::uint32_t GiftTargetUserId = 0;
    std::int32_t GiftTargetSeat = 0;
    TFlightPath FlightPath = TFlightSlot::EmptyPath();
    std::array<TFlightSlot, kFlightSlots> Flights{};
    std::array<TDealRecord, kSeats> DealTable{};
    std::int32_t DealPhase = 0;
    std::int32_t DealCount = 0;
    std::int32_t DealSoundSeat = 0;
    std::int32_t DealSeatLimit = 0;
    TRankTable Ranks;
    bool SoundOn = true;

    // The login reply: the betting state and the gift catalogue.
    void ApplyLogin(const LoginReply& reply);

    // The title (GBK) that `score` coins have reached, or empty.
    std::string RankTitle(std::int64_t score) const { return Ranks.Title(score); }
    // The text under `key` in section "message" of ConfigDir/chatFormTemplete.txt; empty when the
    // file or the key is missing.
    std::string ChatTemplate(std::string_view key) const;
};

} // namespace zjh
