// The table window's frame and table: window background and shape, the felt, the top left
// limits, the bet panel and the right-hand column's pictures.
#include "Generators.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace zjh::installgen {
namespace {

constexpr int kFormW = 1023, kFormH = 670, kTitleH = 26, kColumnX = 810, kColumnW = 207;
const QColor kGold(225, 185, 90);
// The felt covers the whole table area at every window size: the chips land anywhere in it but a
// margin, and the seats follow its edges. Its colour is also the background picture's centre
// pixel, which the table fills with where no tile lies.
const QColor kFelt(18, 98, 56);
// The tiles' grid starts this far into the table.
constexpr int kTileX = 2, kTileY = 25, kTile = 48;

QImage Background() {
    QImage img = NewImage(kFormW, kFormH, false);
    QPainter p(&img);
    QLinearGradient body(0, 0, 0, kFormH);
    body.setColorAt(0, QColor(58, 32, 22));
    body.setColorAt(1, QColor(34, 18, 12));
    p.fillRect(img.rect(), body);
    // The centre (under the table) is the felt's colour, the colour the stretched skin fills with.
    p.fillRect(QRect(40, 40, kColumnX - 80, kFormH - 80), kFelt);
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

// One pixel of the felt at (x, y) of the tile grid: the felt's colour with a fine weave (a faint
// diagonal twill and a fixed grain) that repeats every tile, so tiles join without seams.
QRgb FeltPixel(int x, int y) {
    const unsigned u = static_cast<unsigned>(((x % kTile) + kTile) % kTile);
    const unsigned v = static_cast<unsigned>(((y % kTile) + kTile) % kTile);
    unsigned h = u * 73856093U ^ v * 19349663U;
    h = (h ^ (h >> 13)) * 1274126177U;
    const int grain = static_cast<int>((h >> 16) % 7) - 3;
    const int twill = ((u + v) % 4 == 0) ? 3 : 0;
    const int d = grain + twill;
    return qRgb(std::clamp(kFelt.red() + d, 0, 255), std::clamp(kFelt.green() + d * 2, 0, 255),
                std::clamp(kFelt.blue() + d, 0, 255));
}

QImage FeltTile() {
    QImage img = NewImage(kTile, kTile, false);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            img.setPixel(x, y, FeltPixel(x, y));
    return img;
}

// The picture over the table's top left corner (it also moves the window when dragged): the
// same felt, lined up with the tiles, so that the strip above the first row of tiles is felt too.
QImage CenterFelt() {
    QImage img = NewImage(814, 712, true);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, FeltPixel(x - kTileX, y - kTileY));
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

// The bet panel right of the player's cards: the comparison results at the top, then the stake,
// the amount of the next bet in a black box between the chip buttons, and the follow, look and
// fold buttons. The layout puts those labels and buttons on it; red and yellow text reads on its
// dark ground, which it would not on the felt.
QImage BetPanel() {
    constexpr int w = 218, h = 148;
    QImage img = NewImage(w, h, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0, QColor(26, 16, 10, 235));
    ground.setColorAt(1, QColor(12, 8, 6, 235));
    p.setPen(QPen(QColor(200, 160, 70), 1.5));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    // The comparison results' well, wide enough for a line naming a player of twenty bytes, and
    // the line under it.
    p.setPen(QPen(QColor(90, 66, 34), 1));
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(QRectF(3.5, 3.5, w - 7, 47), 5, 5);
    p.setPen(QPen(QColor(150, 115, 55), 1));
    p.drawLine(QPointF(8, 51.5), QPointF(w - 8, 51.5));
    // The amount box between the minus and plus buttons: seven digits fit.
    p.setPen(QPen(QColor(170, 130, 60), 1));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(81.5, 74.5, 55, 27), 4, 4);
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
    out.Bmp("zjh/skin/back_pic.bmp", FeltTile());
    out.Bmp("zjh/skin/center_pic.bmp", CenterFelt());
    out.Bmp("zjh/skin/top1.bmp", TopLimits());
    out.Bmp("zjh/skin/top2.bmp", BetPanel());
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
