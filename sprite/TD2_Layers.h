#pragma once
// The ordered layer collection of one TD2_Manager. Index 0 is the bottom layer; a new sprite goes
// on top of all others. The collection owns its sprites: removing one frees it, and destroying the
// collection frees them all. While the manager walks the layers (mouse routing, animation step,
// painting), a removed sprite leaves the list at once but is freed only when the walk ends, so a
// callback may remove any sprite, itself included.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zjh {

class TD2_Base;
class TD2_Manager;

class TD2_Layers final {
public:
    // Milliseconds of a monotonic clock, wrapping at 2^32.
    using Clock = std::function<std::uint32_t()>;

    explicit TD2_Layers(TD2_Manager* manager = nullptr);
    ~TD2_Layers();
    TD2_Layers(const TD2_Layers&) = delete;
    TD2_Layers& operator=(const TD2_Layers&) = delete;

    // Creates a sprite of kind T on top of all layers and returns it; the collection owns it.
    template <class T, class... Args> T* Add(Args&&... args) {
        auto sprite = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = sprite.get();
        Append(std::move(sprite));
        return raw;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    // The layer at `index`, or null when there is none.
    TD2_Base* Items(int index) const;
    int IndexOf(const TD2_Base* layer) const;
    // Frees the layer at `index` (nothing when out of range).
    void Delete(int index);
    void Remove(TD2_Base* layer);
    // Moves the layer at `from` to `to` (clamped into the collection), shifting those between;
    // nothing when `from` is out of range. The chips use it to lie below the table's controls.
    void Move(int from, int to);
    void Clear();

    TD2_Manager* Manager() const { return manager_; }

    // The system millisecond count the animations use; tests replace the clock.
    std::uint32_t Now() const { return clock_(); }
    void SetClock(Clock clock);
    static std::uint32_t SystemMilliseconds();

    // Called by a sprite whose look changed; the manager repaints what it covers.
    void LayerChanged(TD2_Base& layer);

    // Keeps removed layers alive until the outermost walk ends.
    class Walk final {
    public:
        explicit Walk(TD2_Layers& layers) : layers_(layers) { ++layers_.walking_; }
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        TD2_Layers& layers_;
    };

private:
    void Append(std::unique_ptr<TD2_Base> layer);
    void Release(std::unique_ptr<TD2_Base> layer);

    TD2_Manager* manager_ = nullptr;
    std::vector<std::unique_ptr<TD2_Base>> items_;
    std::vector<std::unique_ptr<TD2_Base>> removed_;
    int walking_ = 0;
    Clock clock_ = &SystemMilliseconds;
};

} // namespace zjh
