#include "StandIns.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/Picture.h"
#include "util/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace zjh::demo {
namespace {

// Premultiplied ARGB, transparent unless a fill is given, so pictures without a background keep
// see-through corners.
QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

QFont Song(int pixels, bool bold = false) {
    QFont f(kSongFace);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Draws one 71 by 96 cell: the outline is drawn 1 px smaller so its pen stays inside the cell, the
// rank and a small suit sit at the top left, and a large suit is centred in the part of the cell
// below its top 10 px.
void Card(QPainter& p, QRect cell, const QString& rank, const QString& suit, QColor colour) {
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(cell.adjusted(0, 0, -1, -1), 5, 5);
    p.setPen(colour);
    p.setFont(Song(16, true));
    p.drawText(cell.adjusted(5, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, rank);
    p.setFont(Song(14));
    p.drawText(cell.adjusted(5, 20, 0, 0), Qt::AlignLeft | Qt::AlignTop, suit);
    p.setFont(Song(34));
    p.drawText(cell.adjusted(0, 10, 0, 0), Qt::AlignCenter, suit);
}

// A 14 by 4 grid of 71 by 96 cells (994 by 384) on opaque black: columns 0 to 12 run from 2 to A,
// the row picks the suit and even rows are red, so the Q of row 2 starts at (710, 192). Column 13
// holds the two jokers and, in row 2, the card back; its row 3 stays black.
QImage PokerSheet() {
    QImage sheet = Canvas(994, 384, QColor(0, 0, 0));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    const QString ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    const QString suits[] = {"♦", "♣", "♥", "♠"};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 13; ++col)
            Card(p, QRect(col * 71, row * 96, 71, 96), ranks[col], suits[row],
                 row % 2 == 0 ? QColor(200, 0, 0) : Qt::black);
    Card(p, QRect(13 * 71, 0, 71, 96), "JOKER", "★", QColor(200, 0, 0));
    Card(p, QRect(13 * 71, 96, 71, 96), "JOKER", "☆", Qt::black);
    const QRect back(13 * 71, 2 * 96, 71, 96);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(30, 60, 160));
    p.drawRoundedRect(back.adjusted(1, 1, -2, -2), 5, 5);
    p.setPen(QPen(QColor(120, 150, 230), 1));
    for (int i = -96; i < 71; i += 8)
        p.drawLine(back.left() + i + 5, back.top() + 5, back.left() + i + 96, back.bottom() - 5);
    return sheet;
}

QImage Tag(int w, int h, QColor fill, const QString& text) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    // Inset by 1 px so the 2 px white pen is not clipped at the edges.
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    p.setFont(Song(18, true));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    return img;
}

QImage Digits() {
    // Ten 20 px cells in one 200 by 24 strip, digit d at x = 20 * d, so the 7 spans 140 to 159.
    QImage img = Canvas(200, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(Song(22, true));
    p.setPen(QColor(255, 220, 40));
    for (int d = 0; d < 10; ++d)
        p.drawText(QRect(d * 20, 0, 20, 24), Qt::AlignCenter, QString::number(d));
    return img;
}

QImage TimerBack() {
    QImage img = Canvas(50, 60);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 220, 40), 3));
    p.setBrush(QColor(60, 20, 20));
    // A 44 px dial in the lower part of the 50 by 60 image, with a short stem above it from y 3 to
    // 12.
    p.drawEllipse(QRectF(3, 13, 44, 44));
    p.drawLine(25, 3, 25, 12);
    return img;
}

QImage EndPanel() {
    QImage img = Canvas(242, 240);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 190, 80), 2));
    // Alpha 235 leaves the panel slightly see-through.
    p.setBrush(QColor(50, 30, 20, 235));
    p.drawRoundedRect(QRectF(1, 1, 240, 238), 10, 10);
    p.setFont(Song(18, true));
    p.drawText(QRect(0, 10, 242, 30), Qt::AlignCenter, QStringLiteral("本局结算"));
    p.setFont(Song(12));
    p.drawText(QRect(25, 38, 108, 16), Qt::AlignLeft, QStringLiteral("玩家"));
    p.drawText(QRect(135, 38, 86, 16), Qt::AlignCenter, QStringLiteral("输赢"));
    return img;
}

QImage OkStrip() {
    QImage img = Canvas(180, 26);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fills[] = {QColor(200, 120, 30), QColor(230, 150, 40), QColor(160, 90, 20)};
    // Three 60 px frames with one caption and different fills; frame i starts at x = 60 * i.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(fills[i]);
        p.drawRoundedRect(QRectF(i * 60 + 1, 1, 58, 24), 6, 6);
        p.setFont(Song(14, true));
        p.drawText(QRect(i * 60, 0, 60, 26), Qt::AlignCenter, QStringLiteral("确定"));
    }
    return img;
}

QImage Face(int n) {
    const QColor colours[] = {QColor(230, 80, 80),  QColor(80, 160, 230),  QColor(90, 190, 90),
                              QColor(230, 180, 60), QColor(170, 100, 220), QColor(240, 130, 180)};
    QImage img = Canvas(32, 32, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // n % 6 picks the colour, so face 7 repeats the colour of face 1.
    p.setBrush(colours[n % 6]);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(10, 11, 4, 4));
    p.drawEllipse(QRectF(18, 11, 4, 4));
    return img;
}

void Write(const QString& path, const QImage& img) {
    // An existing file is never replaced; mkpath makes any missing folders, and a failed save is
    // not reported.
    if (QFileInfo::exists(path)) return;
    QDir().mkpath(QFileInfo(path).path());
    if (path.endsWith(".png"))
        img.save(path);
    else
        SaveBmp(img, path);
}

} // namespace

void WriteMissingStandIns(const QString& appDir) {
    InstallFontSubstitutions();
    const QString skin = appDir + "zjh/skin/";
    Write(skin + "poker.bmp", PokerSheet());
    Write(skin + "I_Ready.bmp", Tag(60, 30, QColor(40, 150, 60), QStringLiteral("准备")));
    Write(skin + "gl_gengzhu.bmp", Tag(66, 34, QColor(220, 120, 20), QStringLiteral("跟注")));
    Write(skin + "gl_lost.bmp", Tag(66, 34, QColor(110, 110, 110), QStringLiteral("输了")));
    Write(skin + "gl_mingpai.bmp", Tag(66, 34, QColor(40, 90, 200), QStringLiteral("看牌")));
    Write(skin + "timer.bmp", TimerBack());
    Write(skin + "num.bmp", Digits());
    Write(skin + "end.bmp", EndPanel());
    Write(skin + "Ok.bmp", OkStrip());
    for (int n = 0; n < 6; ++n)
        Write(appDir + "face/" + QString::number(n) + ".png", Face(n));
    const QString rank = appDir + "zjh/rank.ini";
    if (!QFileInfo::exists(rank)) {
        QFile f(rank);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::fromStdString(
                toGbk(QStringLiteral("count=4\n新手=0\n小康=1000\n富豪=10000\n大亨=100000\n"))));
    }
}

} // namespace zjh::demo
