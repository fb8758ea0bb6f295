/*
 * Keeps the latest picture and paints it unscaled at the top left; each new picture schedules a
 * repaint.
 */
#include "room/VideoView.h"

#include <QPainter>

namespace zjh {

void VideoView::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void VideoView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

} // namespace zjh
