/*
 * Paints a QAbstractButton from picture fields the caller fills, chooses one by state, and shapes
 * and hit-tests it by the black pixels of DefMask. UpdateShape must run after DefMask changes,
 * because mask(), which hitButton reads, is set only there. Hover comes from enter and leave
 * events.
 */
#include "platform/gui/SkinButton.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/PixelRatio.h"
#include "platform/gui/Region.h"

#include <QPainter>

namespace zjh {

SkinButton::SkinButton(QWidget* parent) : QAbstractButton(parent) {
    InstallFontSubstitutions();
    // Qt does not fill the background first, so only the picture and the caption are drawn.
    setAttribute(Qt::WA_NoSystemBackground);
}

void SkinButton::UpdateShape() {
    const QRegion shape = RegionFromBlack(DefMask);
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
    updateGeometry();
    update();
}

const QImage& SkinButton::CurrentImage() const {
    const QImage* chosen = &DefImage;
    if (!isEnabled())
        chosen = &DefDisableImage;
    else if (isDown() || isChecked())
        chosen = &DefDownImage;
    else if (hovered_)
        chosen = &DefActiveImage;
    // Disabled wins over pressed or checked, and pressed over hover. A missing picture falls back
    // to DefImage, which may itself be null, and then nothing is drawn.
    return chosen->isNull() ? DefImage : *chosen;
}

QSize SkinButton::sizeHint() const {
    // Without a normal picture the hint is a fixed 75 by 25.
    return DefImage.isNull() ? QSize(75, 25) : DefImage.size();
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SmoothWhenScaled(p);
    const QImage& picture = CurrentImage();
    if (!picture.isNull()) p.drawImage(0, 0, picture);
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}

bool SkinButton::hitButton(const QPoint& pos) const {
    const QRegion shape = mask();
    return shape.isEmpty() ? rect().contains(pos) : shape.contains(pos);
}

void SkinButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace zjh
