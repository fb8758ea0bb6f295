/*
 * Loads a horizontal strip of frames and plays them as an animation paced by the layer manager's
 * clock. LoadFromFile must run before anything shows; Play rewinds to frame 0 and stamps the
 * current time, and each Tick then advances at most one frame once more than `interval_` ms have
 * passed. Paint and PaintBounds draw or report nothing unless the sprite is both loaded and
 * playing, so stopping hides it.
 */
#include "sprite/TD2_sprite.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"
#include "sprite/TD2_Layers.h"

#include <QPainter>

namespace zjh {

TD2_sprite::TD2_sprite(TD2_Layers& layers) : TD2_Base(layers) {}

TD2_sprite::~TD2_sprite() {
    playing_ = false;
}

void TD2_sprite::LoadFromFile(const QString& fileName, int frameCount, int interval) {
    if (Loaded() || frameCount < 1) return;
    const QImage strip = LoadPicture(fileName);
    if (strip.isNull()) return;
    frameCount_ = frameCount;
    interval_ = interval;
    // Integer division: any remainder of the strip's width is not counted in the frame width.
    frameWidth_ = strip.width() / frameCount;
    frameHeight_ = strip.height();
    frames_ = CutGrid(strip, frameCount, 1);
    SetLoaded(true);
    Changed();
}

QImage TD2_sprite::GetFrame(int index) const {
    if (index < 0 || index >= static_cast<int>(frames_.size())) return {};
    return frames_[static_cast<std::size_t>(index)];
}

void TD2_sprite::Play() {
    playing_ = true;
    currentFrame_ = 0;
    lastTick_ = Layers().Now();
    Changed();
    AnimationStarted();
}

void TD2_sprite::SetPlaying(bool value) {
    if (value == playing_) return;
    playing_ = value;
    // Only the changed sprite is recomposed, so a frame that stops showing must say so.
    Changed();
    if (playing_) AnimationStarted();
}

void TD2_sprite::Tick() {
    if (!playing_) return;
    const std::uint32_t now = Layers().Now();
    // The unsigned subtraction keeps the elapsed time right across a wrap of the clock. The test
    // is strict: with interval 100 and lastTick_ 1000, a tick at 1100 stays on the frame and one
    // at 1101 advances.
    if (static_cast<std::int64_t>(now - lastTick_) > std::int64_t{interval_}) {
        lastTick_ = now;
        ++currentFrame_;
    }
    // The stop test must come before the wrap: with 3 frames, reaching frame 3 without loop stops
    // playing, then rewinds to 0.
    if (!loop_ && currentFrame_ > frameCount_ - 1) playing_ = false;
    if (currentFrame_ > frameCount_ - 1) currentFrame_ = 0;
    Changed();
}

void TD2_sprite::Paint(QPainter& buffer) {
    if (!Loaded() || !playing_) return;
    const QImage frame = GetFrame(currentFrame_);
    if (!frame.isNull()) buffer.drawImage(Left(), Top(), frame);
}

QRect TD2_sprite::PaintBounds() const {
    if (!Loaded() || !playing_) return {};
    return {Left(), Top(), frameWidth_, frameHeight_};
}

TFloatRect TD2_sprite::AdjustLocation(const TFloatRect& r) {
    // Once loaded, the requested top-left is kept and the size is forced to one frame.
    if (!Loaded()) return r;
    return {r.Left, r.Top, r.Left + static_cast<float>(frameWidth_),
            r.Top + static_cast<float>(frameHeight_)};
}

} // namespace zjh
