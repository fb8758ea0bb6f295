#include "app/BandedBackground.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace zjh {

void BandedBackground::KeepOnly(const QRegion& visible) {
    const QPixmap full = pixmap();
    if (full.isNull()) return;
    bands_.clear();
    for (const QRect& r : visible.intersected(full.rect()))
        bands_.emplace_back(r.topLeft(), full.copy(r).toImage());
    setPixmap(QPixmap());
}

void BandedBackground::paintEvent(QPaintEvent* event) {
    if (bands_.empty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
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

} // namespace zjh
