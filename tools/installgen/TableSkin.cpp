// The table window's frame and table: window background and shape, floor tile, the felt table,
// the two top pictures and the right-hand column's pictures.
#include "Generators.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace zjh::installgen {
namespace {

constexpr int kFormW = 1023, kFormH = 670, kTitleH = 26, kColumnX = 810, kColumnW = 207;
const QColor kGold(225, 185, 90);

QImage Background() {
    QImage img = NewImage(kFormW, kFormH, false);
    QPainter p(&img);
    QLinearGradient body(0, 0, 0, kFormH);
    body.setColorAt(0, QColor(58, 32, 22));
    body.setColorAt(1, QColor(34, 18, 12));
    p.fillRect(img.rect(), body);
    // The centre (under the table) is plain felt-dark, the colour the stretched skin fills with.
    p.fillRect(QRect(40, 40, kColumnX - 80, kFormH - 80), QColor(10, 58, 34));
    QLinearGradient title(0, 0, 0, kTitleH);
    title.setColorAt(0, QColor(120, 28, 24));
    title.setColorAt(1, QColor(62, 12, 10));
    p.fillRect(0, 0, kFormW, kTitleH, title);
    p.setPen(QColor(170, 120, 50));
    p.drawLine(0, kTitleH - 1, kFormW, kTitleH - 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? QColor(20, 20, 20) : QColor(220, 30, 30));
        p.drawPath(SuitPath(static_cast<Suit>((i + 3) % 4), QRectF(8 + i * 13, 7, 12, 12)));
    }
    DrawOutlinedText(p, QRectF(64, 0, 160, kTitleH), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("诈金花"), SongFont(17, true), kGold, QColor(40, 8, 6), 2.5);
    // The right-hand column's frame: a bevelled well the room panel sits in.
    const QRect column(kColumnX, kTitleH - 1, kColumnW, kFormH - kTitleH - 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(column, QColor(28, 22, 20));
    p.setPen(QColor(12, 8, 6));
    p.drawLine(column.topLeft(), column.topRight());
    p.drawLine(column.topLeft(), column.bottomLeft());
    p.setPen(QColor(110, 80, 50));
    p.drawLine(column.bottomLeft(), column.bottomRight());
    p.drawLine(column.topRight(), column.bottomRight());
    // A thin gold edge around the whole window.
    p.setPen(QColor(150, 110, 50));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, kFormW - 1, kFormH - 1);
    return img;
}

// Black inside, white outside the rounded corners.
QImage Mask(int w, int h, qreal radius) {
    QImage img = NewImage(w, h, false);
    img.fill(Qt::white);
    QPainter p(&img);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    p.fillPath(shape, Qt::black);
    return img;
}

// A dark red carpet with a small repeating diamond; the pattern repeats every 48 pixels, so the
// tiles join without seams.
QImage FloorTile() {
    QImage img = NewImage(48, 48, false);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(74, 22, 26));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 34, 36), 2));
    p.drawLine(0, 24, 24, 0);
    p.drawLine(24, 0, 48, 24);
    p.drawLine(48, 24, 24, 48);
    p.drawLine(24, 48, 0, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 40));
    for (const QPointF c : {QPointF(24, 24), QPointF(0, 0), QPointF(48, 0), QPointF(0, 48), QPointF(48, 48)})
        p.drawEllipse(c, 3, 3);
    return img;
}

// The card table: a wooden rail around green felt, transparent outside it. Drawn for the default
// table area of 808 x 640.
QImage CenterTable() {
    QImage img = NewImage(814, 712, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rail(16, 26, 776, 592);
    // Shadow under the rail.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(rail.translated(0, 6), 250, 250);
    QLinearGradient wood(0, rail.top(), 0, rail.bottom());
    wood.setColorAt(0, QColor(150, 86, 40));
    wood.setColorAt(0.5, QColor(112, 58, 26));
    wood.setColorAt(1, QColor(84, 40, 18));
    p.setBrush(wood);
    p.setPen(QPen(QColor(50, 22, 8), 2));
    p.drawRoundedRect(rail, 250, 250);
    p.setPen(QPen(QColor(200, 140, 70, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rail.adjusted(5, 5, -5, -5), 245, 245);
    const QRectF felt = rail.adjusted(24, 24, -24, -24);
    QRadialGradient cloth(felt.center(), felt.width() / 2);
    cloth.setColorAt(0, QColor(26, 130, 72));
    cloth.setColorAt(0.7, QColor(16, 100, 56));
    cloth.setColorAt(1, QColor(10, 74, 40));
    p.setPen(QPen(QColor(8, 40, 20), 2));
    p.setBrush(cloth);
    p.drawRoundedRect(felt, 226, 226);
    // A gold line inside the felt and the game's name printed faintly under the pot.
    p.setPen(QPen(QColor(210, 180, 90, 120), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(felt.adjusted(40, 40, -40, -40), 186, 186);
    p.setFont(SongFont(44, true));
    p.setPen(QColor(8, 60, 30, 150));
    p.drawText(QRectF(felt.left(), felt.center().y() + 40, felt.width(), 60), Qt::AlignCenter,
               QStringLiteral("诈 金 花"));
    return img;
}

// Top left: the captions of the four betting limits; the table's labels write the amounts into
// the dark boxes.
QImage TopLimits() {
    QImage img = NewImage(224, 46, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 160, 70), 1));
    p.setBrush(QColor(20, 12, 8, 190));
    p.drawRoundedRect(QRectF(0.5, 0.5, 223, 45), 7, 7);
    const QString captions[4] = {QStringLiteral("明注"), QStringLiteral("暗注"), QStringLiteral("单注上限"),
                                 QStringLiteral("个人上限")};
    for (int i = 0; i < 4; ++i) {
        const int x = i % 2 ? 114 : 4, y = i / 2 ? 25 : 3;
        p.setFont(HeiFont(11));
        p.setPen(QColor(240, 225, 190));
        p.drawText(QRectF(x - 2, y, 60, 18), Qt::AlignRight | Qt::AlignVCenter, captions[i] + ":");
        p.setPen(QPen(QColor(90, 70, 40), 1));
        p.setBrush(QColor(0, 0, 0, 200));
        p.drawRoundedRect(QRectF(x + 60.5, y + 0.5, 45, 17), 3, 3);
    }
    return img;
}

// Top right: the game's name as a logo.
QImage TopLogo() {
    QImage img = NewImage(176, 48, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient plate(0, 0, 0, 48);
    plate.setColorAt(0, QColor(140, 24, 20, 220));
    plate.setColorAt(1, QColor(70, 8, 6, 220));
    p.setPen(QPen(kGold, 1.5));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(1, 1, 174, 46), 10, 10);
    DrawOutlinedText(p, QRectF(0, 1, 176, 46), Qt::AlignCenter, QStringLiteral("诈金花"), SongFont(32, true),
                     QColor(255, 215, 100), QColor(60, 10, 4), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 100));
    p.drawPath(SuitPath(Suit::Spade, QRectF(8, 16, 14, 14)));
    p.drawPath(SuitPath(Suit::Heart, QRectF(154, 16, 14, 14)));
    return img;
}

QImage ColumnPiece(int h, QColor top, QColor bottom, bool framed) {
    QImage img = NewImage(kColumnW, h, false);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    if (framed) {
        p.setPen(QColor(10, 8, 6));
        p.drawRect(4, 2, kColumnW - 9, h - 5);
        p.setPen(QColor(96, 72, 44));
        p.drawRect(5, 3, kColumnW - 11, h - 7);
    }
    return img;
}

} // namespace

void WriteTableSkin(InstallWriter& out) {
    out.Bmp("zjh/skin/main_back.bmp", Background());
    out.Bmp("zjh/skin/main_mask.bmp", Mask(kFormW, kFormH, 10));
    out.Bmp("zjh/skin/back_pic.bmp", FloorTile());
    out.Bmp("zjh/skin/center_pic.bmp", CenterTable());
    out.Bmp("zjh/skin/top1.bmp", TopLimits());
    out.Bmp("zjh/skin/top2.bmp", TopLogo());
    // The right-hand column from top to bottom: 5 + 188 + 188 + 234 rows down to the chat bar.
    out.Bmp("zjh/skin/Right_Top_Line.bmp", ColumnPiece(5, QColor(150, 110, 50), QColor(80, 56, 30), false));
    out.Bmp("zjh/skin/Right_Video_Back.bmp", ColumnPiece(188, QColor(30, 26, 24), QColor(18, 14, 12), true));
    out.Bmp("zjh/skin/Right_Video_Control_Back.bmp",
            ColumnPiece(234, QColor(40, 30, 24), QColor(26, 20, 16), true));
    out.Bmp("zjh/skin/Right_SendChat_Center.bmp",
            ColumnPiece(19, QColor(70, 52, 34), QColor(44, 32, 20), false));
    out.Bmp("zjh/skin/Right_Bottom_Line.bmp",
            ColumnPiece(5, QColor(80, 56, 30), QColor(150, 110, 50), false));
}

} // namespace zjh::installgen
