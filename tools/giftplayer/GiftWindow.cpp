/*
 * Plays the loaded frames in a loop. A single-shot timer is started with each frame's own delay;
 * on timeout Advance steps to the next frame, wrapping to 0, restarts the timer and asks for a
 * repaint. The constructor reads the first frame, so the animation must hold at least one.
 */
#include "GiftWindow.h"

#include <QPainter>

namespace zjh::giftplayer {

GiftWindow::GiftWindow(GiftAnimation animation)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      animation_(std::move(animation)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("gift"));
    const QImage& first = animation_.frames.front().image;
    setFixedSize(first.size() / first.devicePixelRatio());
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { Advance(); });
    frameTimer_.start(animation_.frames.front().delayMs);
}

void GiftWindow::Advance() {
    current_ = (current_ + 1) % animation_.frames.size();
    frameTimer_.start(animation_.frames[current_].delayMs);
    update();
}

void GiftWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode wipes the last frame's pixels to transparent before the new frame is blended in.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, animation_.frames[current_].image);
}

} // namespace zjh::giftplayer
