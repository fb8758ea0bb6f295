/*
 * Moves chip sprites on the table layers. ThrowChips adds new chip images at a point found from
 * `anchor` and flies them to move_.ChipTarget(). GatherChips flies every chip on the table to one
 * seat. A timer then replays the paths stored in TMoveMng's flight slots. Chips are named
 * kChipPrefix plus a number and sit just above chipBase_. chipCount_ counts the chips added, and
 * move_.GatherMode tells EndFlights whether to delete them.
 */
#include "table/TChipFlight.h"

#include "sprite/TD2_Image.h"
#include "sprite/TD2_Layers.h"
#include "table/TChipsMng.h"
#include "table/TableTimings.h"

namespace zjh {
namespace {

void placeTopLeft(TD2_Base& sprite, TTablePoint p) {
    const auto x = static_cast<float>(p.X), y = static_cast<float>(p.Y);
    // An image keeps its picture's size; only the top-left corner counts.
    sprite.PlaceAt({x, y, x, y});
}

std::string slotKey(const QString& name) {
    // The slot key is the seven characters after the name's first.
    return name.mid(1, 7).toStdString();
}

} // namespace

TChipFlight::TChipFlight(TD2_Layers& layers, const TChipsMng& chips, TMoveMng& move, TTimerSource& timers)
    : layers_(layers), chips_(chips), move_(move), timer_(timers.NewTimer()) {
    timer_->SetOnTimer([this] { FlightTick(); });
    timer_->SetInterval(table_timing::kFlightStepMs);
    timer_->SetEnabled(false);
}

TChipFlight::~TChipFlight() = default;

bool TChipFlight::Flying() const {
    return timer_->Enabled();
}

std::int32_t TChipFlight::ThrowChips(const TsRect& anchor, std::int64_t amount) {
    if (amount <= 0) return 0;
    // A throw during a gather ends the gather first, which deletes the gathered chips.
    if (move_.GatherMode && Flying()) EndFlights();
    const TTablePoint origin = TMoveMng::ThrowOriginFor(anchor);
    std::int32_t made = 0;
    std::int64_t rest = amount;
    // Each call makes at most kMaxChipsPerThrow chips, and the table holds at most
    // kMaxChipsOnTable; any amount left over is not drawn.
    while (rest > 0 && made < kMaxChipsPerThrow && chipCount_ < kMaxChipsOnTable) {
        const TChipLot lot = TChipsMng::Decompose(rest);
        // An empty lot ends the loop, so it cannot spin.
        if (lot.Denomination <= 0 || lot.Count <= 0) break;
        rest = lot.Rest;
        for (std::int32_t k = 0; k < lot.Count && made < kMaxChipsPerThrow && chipCount_ < kMaxChipsOnTable;
             ++k, ++made) {
            auto* chip = layers_.Add<TD2_Image>();
            chip->SetName(kChipPrefix + QString::number(chipCount_ + 1));
            // The image, added last, moves to just above the chips already placed, keeping the
            // chip layers together after chipBase_ as IsChip expects.
            layers_.Move(layers_.Count() - 1, chipBase_ + 1 + chipCount_);
            ++chipCount_;
            move_.BuildPath(origin, move_.ChipTarget());
            // The flight stores the index after the move.
            move_.AddFlight(slotKey(chip->Name()), layers_.IndexOf(chip));
            chip->SetBitmap(chips_.ChipPicture(lot.Denomination, move_.RandomBelow(TChipsMng::kVariants)));
            placeTopLeft(*chip, origin);
        }
    }
    // Thrown chips stay on the table when their flight ends.
    move_.GatherMode = false;
    if (made > 0) timer_->SetEnabled(true);
    return made;
}

std::int32_t TChipFlight::GatherChips(std::int32_t seat) {
    move_.GatherMode = true;
    const TTablePoint target = move_.SeatPoint(seat);
    std::int32_t found = 0;
    for (std::int32_t i = layers_.Count() - 1; i >= 0; --i) {
        const TD2_Base* layer = layers_.Items(i);
        if (!layer->Name().startsWith(kChipPrefix)) continue;
        ++found;
        move_.BuildPath({layer->Left(), layer->Top()}, target);
        move_.AddFlight(slotKey(layer->Name()), i);
    }
    if (found > 0) timer_->SetEnabled(true);
    return found;
}

bool TChipFlight::IsChip(std::int32_t index) const {
    // Only indexes in the chip range that carry a chip name are placed, so a slot never moves
    // another sprite.
    if (index <= chipBase_ || index > chipBase_ + chipCount_) return false;
    const TD2_Base* layer = layers_.Items(index);
    return layer && layer->Name().startsWith(kChipPrefix);
}

void TChipFlight::FlightTick() {
    auto& flights = move_.Common().Flights;
    // Each tick takes the first path index that some slot still holds, places each chip at its
    // point and marks that point kNoPoint; when no point is left, the flights end.
    for (std::size_t i = 0; i < kPathPoints; ++i) {
        bool moved = false;
        for (TFlightSlot& slot : flights) {
            if (slot.Key.empty() || slot.Points[i].X == -1) continue;
            const TTablePoint p = slot.Points[i];
            slot.Points[i] = kNoPoint;
            moved = true;
            if (IsChip(slot.LayerIndex)) placeTopLeft(*layers_.Items(slot.LayerIndex), p);
        }
        if (moved) return;
    }
    EndFlights();
}

void TChipFlight::EndFlights() {
    timer_->SetEnabled(false);
    for (TFlightSlot& slot : move_.Common().Flights)
        slot = TFlightSlot{};
    // After a throw, the chips stay where they landed; after a gather, every chip image is deleted
    // and the count restarts at 0.
    if (!move_.GatherMode) return;
    // Deleting from the top keeps the lower indexes valid.
    for (std::int32_t i = layers_.Count() - 1; i >= 0; --i)
        if (const TD2_Base* layer = layers_.Items(i);
            layer->Name().startsWith(kChipPrefix) && dynamic_cast<const TD2_Image*>(layer))
            layers_.Delete(i);
    chipCount_ = 0;
}

} // namespace zjh
