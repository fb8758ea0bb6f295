/*
 * Finds how much a painter scales and prepares pictures to match, so that pictures keep their
 * logical size.
 */
#include "platform/gui/PixelRatio.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace zjh {

qreal PaintRatio(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    if (t.type() <= QTransform::TxTranslate) return 1.0;
    if (t.type() > QTransform::TxScale) return 1.0;
    // A scale of 2 by 1.5 gives 2; a mirrored axis (negative) loses to the other axis.
    const qreal ratio = std::max(t.m11(), t.m22());
    if (!std::isfinite(ratio) || ratio <= 0) return 1.0;
    return std::clamp(ratio, 0.25, 8.0);
}

bool Scaled(qreal ratio) {
    return !qFuzzyCompare(ratio, 1.0);
}

qreal SmoothWhenScaled(QPainter& painter) {
    const qreal ratio = PaintRatio(painter);
    if (Scaled(ratio)) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    return ratio;
}

QPixmap PixmapForRatio(QImage picture, qreal ratio) {
    if (!Scaled(ratio) || picture.isNull()) return QPixmap::fromImage(std::move(picture));
    // Device size rounds up: 10×7 at 1.5 becomes 15×11, since 10.5 rounds to 11.
    const QSize device(static_cast<int>(std::ceil(picture.width() * ratio)),
                       static_cast<int>(std::ceil(picture.height() * ratio)));
    QPixmap pixmap =
        QPixmap::fromImage(picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace zjh
