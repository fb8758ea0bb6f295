#include "app/BandedBackground.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace zjh {

void BandedBackground::KeepOnly(const QRegion& visible) {
    const QPixmap full = pixmap();
    if (full.isNull()) return;
    bands_.clear();
    for (const QRect& r : visible& QRegion(full.rect()))
        bands_.emplace_back(r.topLeft(), full.copy(r).toImage());
    setPixmap(QPixmap());
}

void BandedBackground::paintEvent(QPaintEvent* event) {
    if (bands_.empty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    for (const auto& [at, band] : bands_)
        if (event->region().intersects(QRect(at, band.size()))) p.drawImage(at, band);
}

} // namespace zjh
