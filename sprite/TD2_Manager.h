#pragma once
// The control every table sprite lives on. It owns the ordered layer collection, paints the layers
// bottom to top over its background colour, repaints only the pixels of sprites that asked for it, at most
// once per refresh of the screen, routes the mouse to the sprites by its own rules, drives every animation
// from one 15 ms timer (at most one step per 40 ms) that runs only while some sprite animates, and lets the
// user drag the whole window by a strip along its top edge.
#include "sprite/TD2_Layers.h"
#include "sprite/TD2_Types.h"
#include "util/TsTimer.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace zjh {

class TD2_Manager : public QWidget {
public:
    static constexpr int kAnimInterval = 15; // ms between timer ticks
    static constexpr int kMinStepGap = 40;   // ms at least between two animation steps
    static constexpr int kDragStripHeight = 30;
    static constexpr int kDragStripRightGap = 100;

    explicit TD2_Manager(QWidget* parent = nullptr);
    ~TD2_Manager() override;

    TD2_Layers& Layers() { return layers_; }
    const TD2_Layers& Layers() const { return layers_; }

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    int AnimFrame() const { return animFrame_; }
    std::uint32_t LastAnimTick() const { return lastAnimTick_; }
    const TsTimer& AnimTimer() const { return animTimer_; }
    // The timer's handler: one animation step unless the last one was under 40 ms ago. After a
    // step in which no sprite animates any more, the timer stops.
    void AnimStep();
    // Starts the animation timer if it is not running; sprites call it when they begin to animate.
    void WakeAnimation();

    // Mouse routing, as the Qt event handlers call it.
    void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DoMouseMove(TShiftState shift, int x, int y);
    void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DoMouseLeave();

    // A picture of what the control shows, for tests and the benchmark: made at the first call,
    // then brought up to date (only the changed parts) at each call.
    const QImage& Buffer();
    // Marks every pixel for recomposition.
    void InvalidateAll();
    // Pixels painted by the last Buffer() or paint: for tests and the benchmark.
    const QRegion& LastComposed() const { return lastComposed_; }

    // Sprites may change far more often than a screen can show (a dealt card steps every 10 ms): the
    // window is asked to repaint at most once per refresh of its screen, with every change gathered
    // since. A paint shows the sprites as they are at that moment.
    // Milliseconds of one refresh of the screen the control is on (60 Hz when it does not say).
    int FrameInterval() const;
    // True while changes wait for their frame to be handed to the window.
    bool FramePending() const { return frameTimer_.isActive(); }

    // Called by the collection.
    void LayerChanged(TD2_Base& layer);
    void LayerRemoved(TD2_Base& layer);

protected:
    // Moves the window as if by its caption; tests observe it.
    virtual void StartWindowMove();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Takes the places of the sprites that changed since the last paint; returns them.
    QRegion Settle();
    void Paint(QPainter& p, const QRegion& region);
    void Invalidate(const QRect& rect);
    // Gathers pixels to repaint on screen until the next frame.
    void Request(const QRect& rect);
    void Request(const QRegion& region);
    // Hands what was gathered, and where the changed sprites are now, to the window to repaint.
    void Flush();

    QColor color_ = Qt::black;
    int animFrame_ = 0;
    std::uint32_t lastAnimTick_ = 0;
    QImage snapshot_;
    QRegion dirty_; // of the snapshot

    QRegion lastComposed_;
    QRegion requested_; // on screen, not yet handed to the window
    QTimer frameTimer_;
    std::uint32_t lastFlush_ = 0;
    bool flushed_ = false; // lastFlush_ holds a time
    std::vector<TD2_Base*> pending_;
    std::vector<TD2_Base*> touched_; // of the paint under way; kept to spare an allocation per paint
    // Paints, painted pixels and the rectangles they came in since start, written to the error output at most
    // once a second; kept only when ZJH_PAINT_STATS is set, for the playing benchmark.
    struct PaintStats {
        std::int64_t paints = 0;
        std::int64_t pixels = 0;
        std::int64_t rects = 0;
        std::uint32_t lastReport = 0;
    };
    std::unique_ptr<PaintStats> paintStats_;
    void CountPaint(const QRegion& region);
    TsTimer animTimer_;
    // Last: destroyed first, while the manager is still whole.
    TD2_Layers layers_{this};
};

} // namespace zjh
