/*
 * Keeps a sprite's float rectangle, visibility and caption, and reports each real change to its
 * TD2_Layers collection through Changed, which forwards to LayerChanged. Every move goes through
 * PlaceAt, so a kind's AdjustLocation override can reshape each request, and a result equal to the
 * stored rectangle queues no repaint. The manager sets pending_ while a repaint is queued, and the
 * destructor uses it to take the sprite out of the manager's queue.
 */
#include "sprite/TD2_Base.h"

#include "sprite/TD2_Layers.h"
#include "sprite/TD2_Manager.h"

namespace zjh {

TD2_Base::TD2_Base(TD2_Layers& layers) : layers_(layers) {}

TD2_Base::~TD2_Base() {
    // A sprite freed outside its collection must not stay queued for a repaint.
    if (pending_) {
        if (TD2_Manager* manager = layers_.Manager()) manager->LayerRemoved(*this);
    }
}

void TD2_Base::PlaceAt(const TFloatRect& rect) {
    const TFloatRect adjusted = AdjustLocation(rect);
    // The table lays itself out again at every round start; what stays where it is is not repainted.
    if (adjusted == location_) return;
    location_ = adjusted;
    Changed();
}

TFloatRect TD2_Base::AdjustLocation(const TFloatRect& requested) {
    return requested;
}

// Moves the left edge and keeps the width: from (10, 0, 74, 64), SetLeft(30) asks PlaceAt for (30,
// 0, 94, 64), which a kind's AdjustLocation may still change.
void TD2_Base::SetLeft(int x) {
    const float width = location_.Right - location_.Left;
    PlaceAt({static_cast<float>(x), location_.Top, static_cast<float>(x) + width, location_.Bottom});
}

void TD2_Base::SetTop(int y) {
    const float height = location_.Bottom - location_.Top;
    PlaceAt({location_.Left, static_cast<float>(y), location_.Right, static_cast<float>(y) + height});
}

// SetWidth and SetHeight keep the left and top edges and move only the right or bottom one. A
// negative value gives an inverted rectangle, which HitTest never hits.
void TD2_Base::SetWidth(int w) {
    PlaceAt({location_.Left, location_.Top, location_.Left + static_cast<float>(w), location_.Bottom});
}

void TD2_Base::SetHeight(int h) {
    PlaceAt({location_.Left, location_.Top, location_.Right, location_.Top + static_cast<float>(h)});
}

void TD2_Base::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Changed();
}

// The test is half-open, so two sprites that touch edge to edge never both claim the same pixel.
bool TD2_Base::HitTest(int x, int y) const {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    return location_.Left <= fx && fx < location_.Right && location_.Top <= fy && fy < location_.Bottom;
}

void TD2_Base::Changed() {
    layers_.LayerChanged(*this);
}

void TD2_Base::Paint(QPainter&) {}

QRect TD2_Base::PaintBounds() const {
    return {};
}

void TD2_Base::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed();
}

void TD2_Base::Click() {
    // A handler may free this sprite; run a copy so the running callback outlives it.
    if (const TNotifyEvent handler = OnClick) handler(this);
}

// Only stores the flag, without Changed, because the base Paint draws nothing. TD2_Button
// overrides this to switch its state, which does repaint.
void TD2_Base::SetEnabled(bool value) {
    enabled_ = value;
}

void TD2_Base::Tick() {}

void TD2_Base::AnimationStarted() {
    if (TD2_Manager* manager = layers_.Manager()) manager->WakeAnimation();
}

void TD2_Base::MouseEnter() {
    hovered_ = true;
}

void TD2_Base::MouseLeave() {
    hovered_ = false;
}

void TD2_Base::MouseUp(TMouseButton, TShiftState, int, int) {}
void TD2_Base::MouseDown(TMouseButton, TShiftState, int, int) {}
void TD2_Base::MouseMove(TShiftState, int, int) {}

} // namespace zjh
