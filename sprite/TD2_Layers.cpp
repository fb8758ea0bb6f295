/*
 * Keeps the sprites bottom first as unique pointers and reports additions, moves and removals to
 * the manager, when there is one. Each live Walk raises walking_. While it is above zero, Release
 * parks removed sprites in removed_, and the last Walk to end frees them. Now() reads a
 * replaceable clock that defaults to steady-clock milliseconds.
 */
#include "sprite/TD2_Layers.h"

#include "sprite/TD2_Base.h"
#include "sprite/TD2_Manager.h"

#include <algorithm>
#include <chrono>

namespace zjh {

TD2_Layers::TD2_Layers(TD2_Manager* manager) : manager_(manager) {}

TD2_Layers::~TD2_Layers() {
    // Nothing is repainted while the whole collection goes away.
    manager_ = nullptr;
    items_.clear();
    removed_.clear();
}

TD2_Layers::Walk::~Walk() {
    // Nested walks only count down; the outermost one frees.
    if (--layers_.walking_ == 0) layers_.removed_.clear();
}

TD2_Base* TD2_Layers::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

int TD2_Layers::IndexOf(const TD2_Base* layer) const {
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == layer; });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TD2_Layers::Append(std::unique_ptr<TD2_Base> layer) {
    // The reference is taken first because the pointer is empty after the move.
    TD2_Base& added = *layer;
    items_.push_back(std::move(layer));
    LayerChanged(added);
}

void TD2_Layers::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    // Taken out of the list before erasing, so the sprite stays alive through Release's
    // notification.
    auto layer = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    Release(std::move(layer));
}

void TD2_Layers::Remove(TD2_Base* layer) {
    Delete(IndexOf(layer));
}

void TD2_Layers::Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    const auto first = items_.begin();
    // For example, moving 1 to 3 in [A,B,C,D] gives [A,C,D,B]; moving 3 to 1 gives [A,D,B,C].
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    // The stacking changed where the layer lies: its pixels are recomposed.
    LayerChanged(*items_[static_cast<std::size_t>(to)]);
}

void TD2_Layers::Clear() {
    while (!items_.empty())
        Delete(Count() - 1);
}

void TD2_Layers::Release(std::unique_ptr<TD2_Base> layer) {
    if (manager_) manager_->LayerRemoved(*layer);
    if (walking_ > 0) removed_.push_back(std::move(layer));
    // Otherwise the sprite is freed here, as the unique pointer goes out of scope.
}

void TD2_Layers::SetClock(Clock clock) {
    // An empty clock falls back to the system one.
    clock_ = clock ? std::move(clock) : Clock(&SystemMilliseconds);
}

std::uint32_t TD2_Layers::SystemMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits wraps, so callers compare times by unsigned difference.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TD2_Layers::LayerChanged(TD2_Base& layer) {
    if (manager_) manager_->LayerChanged(layer);
}

} // namespace zjh
