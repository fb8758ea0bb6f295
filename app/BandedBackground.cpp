#include "app/BandedBackground.h"

#include "platform/gui/PixelRatio.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace zjh {

void BandedBackground::SetBands(std::vector<std::pair<QPoint, QImage>> bands) {
    bands_ = std::move(bands);
    update();
}

void BandedBackground::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    SmoothWhenScaled(p);
    // What no band covers (the window grew while its background file could not be read again)
    // takes the plain window colour.
    QRegion rest = event->region();
    for (const auto& [at, band] : bands_) {
        if (event->region().intersects(QRect(at, band.size()))) p.drawImage(at, band);
        rest -= QRect(at, band.size());
    }
    for (const QRect& r : rest)
        p.fillRect(r, palette().window());
}

void BandedBackground::mousePressEvent(QMouseEvent* event) {
    if (OnPress) {
        event->accept();
        OnPress();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace zjh
