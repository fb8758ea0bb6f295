#include "sprite/TD2_Manager.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/PixelRatio.h"
#include "sprite/RepaintRegion.h"
#include "sprite/TD2_Base.h"
#include "sprite/TD2_Text.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace zjh {
namespace {

std::optional<TMouseButton> toButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::Left;
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return std::nullopt;
    }
}

TShiftState shiftOf(const QMouseEvent& e) {
    return {e.modifiers(), e.buttons()};
}

} // namespace

TD2_Manager::TD2_Manager(QWidget* parent) : QWidget(parent) {
    InstallFontSubstitutions();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    animTimer_.SetEnabled(false);
    animTimer_.SetOnTimer([this](TsTimer*) { AnimStep(); });
    animTimer_.SetInterval(kAnimInterval);
    if (qEnvironmentVariableIsSet("ZJH_PAINT_STATS")) paintStats_ = std::make_unique<PaintStats>();
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this,
            [this] { Guarded(LogSprite(), "frame", [this] { Flush(); }); });
}

void TD2_Manager::WakeAnimation() {
    animTimer_.SetEnabled(true);
}

TD2_Manager::~TD2_Manager() {
    animTimer_.SetEnabled(false);
    pending_.clear();
    layers_.Clear();
}

void TD2_Manager::SetColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    InvalidateAll();
}

void TD2_Manager::AnimStep() {
    if (layers_.Now() - lastAnimTick_ < static_cast<std::uint32_t>(kMinStepGap)) return;
    lastAnimTick_ = layers_.Now();
    ++animFrame_;
    TD2_Layers::Walk walk(layers_);
    for (int i = 0; i < layers_.Count(); ++i)
        layers_.Items(i)->Tick();
    bool animating = false;
    for (int i = 0; i < layers_.Count() && !animating; ++i)
        animating = layers_.Items(i)->Animating();
    if (!animating) animTimer_.SetEnabled(false);
}

void TD2_Manager::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    {
        TD2_Layers::Walk walk(layers_);
        for (int i = 0; i < layers_.Count(); ++i) {
            TD2_Base* layer = layers_.Items(i);
            if (layer->HitTest(x, y)) layer->MouseDown(button, shift, x, y);
        }
    }
    if (y < kDragStripHeight && x < width() - kDragStripRightGap) StartWindowMove();
}

void TD2_Manager::DoMouseMove(TShiftState shift, int x, int y) {
    TD2_Layers::Walk walk(layers_);
    for (int i = 0; i < layers_.Count(); ++i) {
        TD2_Base* layer = layers_.Items(i);
        // Each test asks afresh: the move may have placed the sprite elsewhere.
        if (layer->HitTest(x, y)) layer->MouseMove(shift, x, y);
        if (layer->HitTest(x, y) && !layer->Hovered()) layer->MouseEnter();
        if (!layer->HitTest(x, y) && layer->Hovered()) layer->MouseLeave();
    }
}

void TD2_Manager::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TD2_Layers::Walk walk(layers_);
    for (int i = layers_.Count() - 1; i >= 0; --i) {
        // A callback may have removed layers; skip indices that no longer exist.
        if (TD2_Base* layer = layers_.Items(i)) layer->MouseUp(button, shift, x, y);
    }
}

void TD2_Manager::DoMouseLeave() {
    TD2_Layers::Walk walk(layers_);
    for (int i = layers_.Count() - 1; i >= 0; --i) {
        TD2_Base* layer = layers_.Items(i);
        if (layer && layer->Hovered()) layer->MouseLeave();
    }
}

void TD2_Manager::StartWindowMove() {
    QWidget* top = window();
    if (QWindow* handle = top ? top->windowHandle() : nullptr) handle->startSystemMove();
}

void TD2_Manager::mousePressEvent(QMouseEvent* event) {
    const auto button = toButton(event->button());
    const QPoint p = event->position().toPoint();
    if (button)
        Guarded(LogSprite(), "mouse down", [&] { DoMouseDown(*button, shiftOf(*event), p.x(), p.y()); });
    event->accept();
}

void TD2_Manager::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Guarded(LogSprite(), "mouse move", [&] { DoMouseMove(shiftOf(*event), p.x(), p.y()); });
    event->accept();
}

void TD2_Manager::mouseReleaseEvent(QMouseEvent* event) {
    const auto button = toButton(event->button());
    const QPoint p = event->position().toPoint();
    if (button) Guarded(LogSprite(), "mouse up", [&] { DoMouseUp(*button, shiftOf(*event), p.x(), p.y()); });
    event->accept();
}

void TD2_Manager::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Guarded(LogSprite(), "mouse leave", [&] { DoMouseLeave(); });
}

void TD2_Manager::LayerChanged(TD2_Base& layer) {
    // What it covered so far must be repainted; where it is by the next frame is asked for then,
    // and where it ends up by the time of the paint is settled then. A hidden manager paints
    // everything once it shows.
    if (layer.pending_) return;
    layer.pending_ = true;
    pending_.push_back(&layer);
    Invalidate(layer.painted_);
    Request(layer.painted_);
}

void TD2_Manager::LayerRemoved(TD2_Base& layer) {
    Invalidate(layer.painted_);
    Request(layer.painted_);
    if (layer.pending_) {
        pending_.erase(std::remove(pending_.begin(), pending_.end(), &layer), pending_.end());
        layer.pending_ = false;
    }
}

int TD2_Manager::FrameInterval() const {
    constexpr qreal kFallbackHz = 60;
    const QScreen* s = screen();
    qreal hz = s ? s->refreshRate() : 0;
    // A screen that reports nothing sensible is taken for an ordinary one.
    if (!(hz >= 20 && hz <= 1000)) hz = kFallbackHz;
    return static_cast<int>(std::ceil(1000 / hz));
}

void TD2_Manager::Request(const QRect& rect) {
    Request(QRegion(rect));
}

void TD2_Manager::Request(const QRegion& region) {
    // Like QWidget::update: a hidden window has nothing to repaint and paints everything once shown.
    if (!isVisible() || !updatesEnabled()) return;
    requested_ += region;
    const auto frame = static_cast<std::uint32_t>(FrameInterval());
    const bool due = !flushed_ || TD2_Layers::SystemMilliseconds() - lastFlush_ >= frame;
    // A frame that is due is painted once the event under way is done, so that it never shows a change
    // half made. One that is not waits a whole frame: a sprite that steps on a timer of its own is
    // painted at its next step, with no wake-up in between, and its last place a frame after it.
    if (due) {
        if (!frameTimer_.isActive() || frameTimer_.remainingTime() > 0) frameTimer_.start(0);
    } else if (!frameTimer_.isActive()) {
        frameTimer_.start(static_cast<int>(frame));
    }
}

void TD2_Manager::Flush() {
    QRegion region = requested_;
    requested_ = QRegion();
    for (const TD2_Base* layer : pending_)
        if (layer->Visible()) region += layer->PaintBounds();
    lastFlush_ = TD2_Layers::SystemMilliseconds();
    flushed_ = true;
    region = MergeNearbyRects(region & QRegion(rect()));
    // Painted at once: nothing may change between taking the sprites' places and painting them.
    if (!region.isEmpty()) repaint(region);
}

void TD2_Manager::Invalidate(const QRect& rect) {
    // Only a snapshot that exists needs to know what went stale.
    if (!rect.isEmpty() && !snapshot_.isNull()) dirty_ += rect;
}

void TD2_Manager::InvalidateAll() {
    dirty_ = QRegion(rect());
    Request(rect());
}

QRegion TD2_Manager::Settle() {
    QRegion now;
    for (TD2_Base* layer : pending_) {
        layer->pending_ = false;
        layer->painted_ = layer->Visible() ? layer->PaintBounds() : QRect();
        Invalidate(layer->painted_);
        now += layer->painted_;
    }
    pending_.clear();
    return now;
}

const QImage& TD2_Manager::Buffer() {
    Guarded(LogSprite(), "paint", [&] {
        if (snapshot_.size() != size()) {
            snapshot_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            snapshot_.setDotsPerMeterX(kDotsPerMeter96);
            snapshot_.setDotsPerMeterY(kDotsPerMeter96);
            dirty_ = QRegion(rect());
        }
        // The window is still to show where the settled sprites are now.
        Request(Settle());
        const QRegion dirty = dirty_ & QRegion(rect());
        dirty_ = QRegion();
        lastComposed_ = dirty;
        if (dirty.isEmpty() || snapshot_.isNull()) return;
        QPainter p(&snapshot_);
        Paint(p, dirty);
    });
    return snapshot_;
}

void TD2_Manager::Paint(QPainter& p, const QRegion& region) {
    // The pictures exist at one density: a denser screen scales them smoothly, not pixel by pixel.
    SmoothWhenScaled(p);
    TD2_Layers::Walk walk(layers_);
    touched_.clear();
    const QRect bounds = region.boundingRect();
    const bool single = region.rectCount() == 1;
    for (int i = 0; i < layers_.Count(); ++i) {
        TD2_Base* layer = layers_.Items(i);
        if (!layer->Visible() || layer->painted_.isEmpty()) continue;
        if (!bounds.intersects(layer->painted_)) continue;
        if (!single && !region.intersects(layer->painted_)) continue;
        touched_.push_back(layer);
    }
    // Scaled, a picture's edge pixels are blended with what lies under them: trust only its inside.
    const int edge = PaintRatio(p) == 1.0 ? 0 : 1;
    // One rectangle at a time: under a plain rectangular clip the raster engine blends each picture
    // straight, where a clip of many rectangles sends it through span lists that it hands to helper
    // threads once they are long, a thread wake-up for every picture.
    for (const QRect& r : region) {
        p.setClipRect(r);
        // Whatever lies under an opaque sprite that covers the whole rectangle cannot show.
        std::size_t first = touched_.size();
        while (first > 0 &&
               !touched_[first - 1]->OpaqueBounds().adjusted(edge, edge, -edge, -edge).contains(r))
            --first;
        if (first == 0) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(r, color_);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            --first;
        }
        for (std::size_t i = first; i < touched_.size(); ++i) {
            TD2_Base* layer = touched_[i];
            if (!r.intersects(layer->painted_)) continue;
            p.save();
            layer->Paint(p);
            p.restore();
        }
    }
    touched_.clear();
}

// The window's own back buffer keeps the picture between paints, so only the parts asked for are
// painted, straight into it.
void TD2_Manager::paintEvent(QPaintEvent* event) {
    Guarded(LogSprite(), "paint", [&] {
        const QRegion now = Settle();
        const QRegion region = event->region() & QRegion(rect());
        lastComposed_ = region;
        if (paintStats_) CountPaint(region);
        {
            QPainter p(this);
            Paint(p, region);
        }
        // A sprite that reached a place nobody asked to repaint is shown at the next paint.
        // Labels parked outside the control (hidden that way by the skin) are never missed.
        if (const QRegion missed = (now & QRegion(rect())) - region; !missed.isEmpty()) Request(missed);
    });
}

void TD2_Manager::CountPaint(const QRegion& region) {
    ++paintStats_->paints;
    paintStats_->rects += region.rectCount();
    for (const QRect& r : region)
        paintStats_->pixels += std::int64_t{r.width()} * r.height();
    const std::uint32_t now = TD2_Layers::SystemMilliseconds();
    if (now - paintStats_->lastReport < 1000) return;
    paintStats_->lastReport = now;
    std::fprintf(stderr, "paint stats: %lld paints %lld pixels %lld rectangles\n",
                 static_cast<long long>(paintStats_->paints), static_cast<long long>(paintStats_->pixels),
                 static_cast<long long>(paintStats_->rects));
    std::fflush(stderr);
}

void TD2_Manager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window repaints all of a resized widget by itself; only the snapshot is to be told.
    dirty_ = QRegion(rect());
}

} // namespace zjh
