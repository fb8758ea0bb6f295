#pragma once
// The chips on the table: thrown from a seat to random spots whenever a player pays, gathered to
// the winner at the end of a round and removed there. Chip sprites are image sprites named "_name"
// and a number, inserted in creation order just above the table's background (ChipBase) so that
// they lie below every control and seat. All flights advance together by path index on one timer,
// which runs only while something flies.
#include "table/TMoveMng.h"
#include "table/TTableTimer.h"
#include "util/Geometry.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace zjh {

class TChipsMng;
class TD2_Layers;

class TChipFlight final {
public:
    // One throw makes at most this many chip sprites, whatever the amount; the labels, not the
    // chips, tell the amount.
    static constexpr std::int32_t kMaxChipsPerThrow = 40;
    // Chips lying on the table at most: bets forged or not, a round cannot fill the memory with
    // sprites; further throws still move the amounts, only without more chips.
    static constexpr std::int32_t kMaxChipsOnTable = 400;
    // The name prefix by which chip sprites are recognised.
    static inline const QString kChipPrefix = QStringLiteral("_name");

    TChipFlight(TD2_Layers& layers, const TChipsMng& chips, TMoveMng& move,
                TTimerSource& timers = TTimerSource::Ui());
    ~TChipFlight();
    TChipFlight(const TChipFlight&) = delete;
    TChipFlight& operator=(const TChipFlight&) = delete;

    // Chips go just above layer `index`: the table window passes the index of its last background
    // layer, before it creates its buttons, labels and seats.
    void SetChipBase(std::int32_t index) { chipBase_ = index; }
    std::int32_t ChipBase() const { return chipBase_; }
    // Chip sprites created since they were last removed.
    std::int32_t ChipCount() const { return chipCount_; }

    // Throws chips worth `amount` from the middle of the seat's `anchor` to the table; returns the
    // number of chip sprites made (at most 40). Nothing for 0 or less. A gather still flying is
    // finished at once first, so the last round's chips never stay into the next.
    std::int32_t ThrowChips(const TsRect& anchor, std::int64_t amount);
    // Sends every chip on the table to display seat `seat`'s gathering point and removes them all
    // once the flights have ended; returns the number of chips found.
    std::int32_t GatherChips(std::int32_t seat);
    // One step of the flights furthest behind; when nothing is left to fly, stops the timer, frees
    // the slots and, after a gather, removes the chips. The timer calls it every 20 ms.
    void FlightTick();
    // True while chips fly (the timer runs).
    bool Flying() const;

private:
    void EndFlights();
    bool IsChip(std::int32_t index) const;

    TD2_Layers& layers_;
    const TChipsMng& chips_;
    TMoveMng& move_;
    std::unique_ptr<TTableTimer> timer_;
    std::int32_t chipBase_ = -1;
    std::int32_t chipCount_ = 0;
};

} // namespace zjh
