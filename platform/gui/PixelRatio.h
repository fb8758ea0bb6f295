#pragma once
// Drawing for screens of more than one device pixel per logical pixel (a HiDPI screen, or
// QT_SCALE_FACTOR). Layouts stay in logical pixels; text is rendered at the device's density and
// pictures that exist only at one density are scaled smoothly instead of pixel by pixel. At a ratio
// of 1 every helper here leaves the picture exactly as it was and adds no work.
#include <QImage>
#include <QPixmap>
#include <QtGlobal>

class QPainter;

namespace zjh {

// Device pixels per logical pixel of what `painter` draws: its scale, within 0.25..8 (a rotated or
// sheared painter counts as 1). Exactly 1 for a painter that does not scale.
qreal PaintRatio(const QPainter& painter);

// True when `ratio` is not 1.
bool Scaled(qreal ratio);

// Turns on smooth picture scaling when the painter scales; returns the ratio.
qreal SmoothWhenScaled(QPainter& painter);

// `picture` for a widget shown at `ratio`: itself at 1, otherwise scaled smoothly to the device
// pixels it covers and marked with the ratio, so that it is shown at its logical size.
QPixmap PixmapForRatio(QImage picture, qreal ratio);

} // namespace zjh
