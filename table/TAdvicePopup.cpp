/*
 * Builds the advice popup's one label and draws its bubble only when it is needed. The constructor
 * sizes both the label and the popup to `shown` and hides the popup. The first showEvent paints
 * the bubble into the label, which keeps that picture for every later show.
 */
#include "table/TAdvicePopup.h"

#include "platform/gui/Fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShowEvent>

namespace zjh {

TAdvicePopup::TAdvicePopup(QWidget* parent, const QString& text, const QColor& textColour, QSize shown)
    : QWidget(parent), text_(text), textColour_(textColour) {
    // No background of its own: the bubble's transparent corners show the table.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image1_->setGeometry(QRect(QPoint(0, 0), shown));
    // The popup takes the label's size, not the bubble's, so it is exactly `shown` big.
    resize(image1_->size());
    hide();
}

void TAdvicePopup::showEvent(QShowEvent* event) {
    // Only the first show draws: once the label holds a pixmap it keeps it, so text_ and
    // textColour_ are read just once.
    if (image1_->pixmap().isNull()) image1_->setPixmap(QPixmap::fromImage(DrawBubble(text_, textColour_)));
    QWidget::showEvent(event);
}

QImage TAdvicePopup::DrawBubble(const QString& text, const QColor& textColour) {
    InstallFontSubstitutions();
    QImage bubble(kBubbleSize, QImage::Format_ARGB32_Premultiplied);
    bubble.fill(Qt::transparent);
    QPainter p(&bubble);
    p.setRenderHint(QPainter::Antialiasing);

    // The body and its tail toward the lower right.
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 1.5, 244, 38), 8, 8);
    QPainterPath tail;
    tail.moveTo(205, 38);
    tail.lineTo(232, 48.5);
    tail.lineTo(220, 38);
    tail.closeSubpath();
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(QColor(255, 250, 220));
    // The two paths are united and drawn as one outline, so no border line crosses where the tail
    // meets the body at y 38.
    p.drawPath(body.united(tail));

    // The orange exclamation mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 140, 20));
    p.drawEllipse(QRectF(7, 10, 20, 20));
    QFont bold(kSongFace);
    bold.setPixelSize(15);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(QRectF(7, 10, 20, 20), Qt::AlignCenter, QStringLiteral("!"));

    QFont font(kSongFace);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(textColour);
    // The text starts right of the mark's circle (x 7 to 27) and is centred on the body's 36-pixel
    // height, as one line.
    p.drawText(QRectF(32, 2, 212, 36), Qt::AlignLeft | Qt::AlignVCenter, text);
    return bubble;
}

} // namespace zjh
