// The table window's controls and marks: sprite button strips, the skinned window buttons, the
// seat marks, the countdown, the result panel, the idle video picture and the gift burst. The
// advice bubbles have no files: the client draws them.
#include "Generators.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace zjh::installgen {
namespace {

QImage HelpStrip() {
    std::vector<QImage> frames;
    for (int i = 0; i < 3; ++i) {
        QImage f = NewImage(32, 32, true);
        QPainter p(&f);
        p.setRenderHint(QPainter::Antialiasing);
        QColor base(40, 110, 190);
        if (i == 1) base = base.lighter(125);
        if (i == 2) base = base.darker(125);
        QRadialGradient g(QPointF(13, 11), 20);
        g.setColorAt(0, base.lighter(160));
        g.setColorAt(1, base.darker(120));
        p.setPen(QPen(base.darker(220), 1.2));
        p.setBrush(g);
        p.drawEllipse(QRectF(1, 1 + (i == 2), 30, 30));
        DrawOutlinedText(p, QRectF(0, i == 2, 32, 32), Qt::AlignCenter, "?", LatinFont(20, true), Qt::white,
                         base.darker(250), 2);
        p.end();
        frames.push_back(f);
    }
    return Strip(frames);
}

// A small rounded tag with a word, shown beside a seat's cards: small enough to sit left of them
// under the countdown.
QImage Mark(const QString& word, QColor colour) {
    QImage img = NewImage(56, 28, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 28);
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(QColor(255, 245, 210), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 53, 25), 8, 8);
    DrawOutlinedText(p, QRectF(0, 1, 56, 26), Qt::AlignCenter, word, HeiFont(15, true), Qt::white,
                     colour.darker(250), 2.5);
    return img;
}

// An alarm clock: the seat's countdown digits sit on its face, centred about 34 pixels from its
// left edge and from 24 pixels down.
QImage TimerBack() {
    QImage img = NewImage(68, 64, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 20, 10), 1.5));
    p.setBrush(QColor(230, 170, 40));
    p.drawEllipse(QRectF(6, 3, 16, 14));
    p.drawEllipse(QRectF(46, 3, 16, 14));
    QRadialGradient g(QPointF(30, 30), 32);
    g.setColorAt(0, QColor(250, 90, 60));
    g.setColorAt(1, QColor(160, 20, 10));
    p.setBrush(g);
    p.drawEllipse(QRectF(6, 9, 56, 54));
    p.setBrush(QColor(30, 10, 8));
    p.setPen(QPen(QColor(255, 220, 150), 1.5));
    p.drawEllipse(QRectF(12, 15, 44, 42));
    return img;
}

QImage Digits() {
    QImage img = NewImage(200, 26, true);
    QPainter p(&img);
    for (int d = 0; d < 10; ++d)
        DrawOutlinedText(p, QRectF(d * 20, 0, 20, 26), Qt::AlignCenter, QString::number(d),
                         LatinFont(22, true), QColor(255, 230, 60), QColor(90, 20, 0), 3);
    return img;
}

// The round result panel: the two column headings and six striped rows from y = 57 at 25-pixel
// steps; the OK button stands at (76, 208). The panel begins 32 rows down its picture and ends
// with the button: on the smallest table the picture's top reaches the name row of the seat at the
// top, which shows through, and its foot must stay above the player's own cards.
QImage ResultPanel() {
    QImage img = NewImage(242, 242, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 32, 0, 242);
    g.setColorAt(0, QColor(70, 30, 14, 240));
    g.setColorAt(1, QColor(36, 14, 6, 240));
    p.setPen(QPen(QColor(230, 190, 90), 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 33, 240, 208), 12, 12);
    p.setFont(HeiFont(12, true));
    p.setPen(QColor(240, 210, 150));
    p.drawText(QRectF(25, 36, 108, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("昵称"));
    p.drawText(QRectF(135, 36, 86, 18), Qt::AlignCenter, QStringLiteral("得分"));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i % 2 ? QColor(255, 255, 255, 18) : QColor(255, 255, 255, 36));
        p.drawRoundedRect(QRectF(16, 56 + 25 * i, 210, 20), 4, 4);
    }
    return img;
}

// What the video area shows while nobody speaks.
QImage IdleVideo() {
    QImage img = NewImage(176, 144, false);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 144);
    g.setColorAt(0, QColor(36, 40, 48));
    g.setColorAt(1, QColor(14, 16, 20));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 120, 135));
    p.drawRoundedRect(QRectF(58, 42, 44, 32), 5, 5);
    QPolygonF lens;
    lens << QPointF(102, 52) << QPointF(120, 42) << QPointF(120, 74) << QPointF(102, 64);
    p.drawPolygon(lens);
    p.setFont(HeiFont(13));
    p.setPen(QColor(170, 178, 190));
    p.drawText(QRectF(0, 88, 176, 24), Qt::AlignCenter, QStringLiteral("暂无视频"));
    return img;
}

// The gift burst over the table: a gift box opens, stars fly out and fade.
QImage GiftBurst() {
    std::vector<QImage> frames;
    for (int f = 0; f < 4; ++f) {
        QImage img = NewImage(120, 120, true);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal fade = f == 3 ? 0.5 : 1.0;
        p.setOpacity(fade);
        // Stars on a ring that widens frame by frame.
        for (int k = 0; k < 8 && f > 0; ++k) {
            const qreal a = k * M_PI / 4 + f * 0.2, r = 18 + f * 14;
            const QPointF c(60 + r * std::cos(a), 62 + r * std::sin(a));
            QPainterPath star;
            for (int i = 0; i < 10; ++i) {
                const qreal rr = i % 2 ? 3 : 8, aa = -M_PI / 2 + i * M_PI / 5;
                const QPointF pt(c.x() + rr * std::cos(aa), c.y() + rr * std::sin(aa));
                i ? star.lineTo(pt) : star.moveTo(pt);
            }
            star.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv((k * 45) % 360, 160, 255));
            p.drawPath(star);
        }
        // The box, its lid rising in the later frames.
        const QRectF box(40, 58, 40, 32);
        p.setPen(QPen(QColor(110, 10, 20), 1.5));
        p.setBrush(QColor(220, 40, 50));
        p.drawRect(box);
        p.setBrush(QColor(250, 200, 50));
        p.drawRect(QRectF(56, 58, 8, 32));
        const qreal lift = f * 8;
        p.setBrush(QColor(235, 60, 70));
        p.drawRect(QRectF(36, 48 - lift, 48, 11));
        p.setBrush(QColor(250, 200, 50));
        p.drawRect(QRectF(56, 48 - lift, 8, 11));
        p.drawEllipse(QRectF(48, 40 - lift, 10, 9));
        p.drawEllipse(QRectF(62, 40 - lift, 10, 9));
        p.end();
        frames.push_back(img);
    }
    return Strip(frames);
}

} // namespace

void WriteTableControls(InstallWriter& out) {
    const QString skin = "zjh/skin/";
    // The bet panel (TableSkin.cpp) holds three action buttons and four chip buttons across its
    // 212 pixels.
    out.Bmp(skin + "genzhu.bmp", TextButtonStrip(64, 34, 3, QColor(30, 150, 60), QStringLiteral("跟注"), 16));
    out.Bmp(skin + "kanpai.bmp",
            TextButtonStrip(64, 34, 3, QColor(40, 100, 205), QStringLiteral("看牌"), 16));
    out.Bmp(skin + "qipai.bmp", TextButtonStrip(64, 34, 3, QColor(180, 50, 40), QStringLiteral("弃牌"), 16));
    out.Bmp(skin + "start.bmp",
            TextButtonStrip(110, 40, 3, QColor(225, 135, 20), QStringLiteral("开 始"), 20));
    out.Bmp(skin + "bipai.bmp", TextButtonStrip(70, 30, 3, QColor(140, 60, 180), QStringLiteral("比牌"), 15));
    out.Bmp(skin + "Ok.bmp", TextButtonStrip(90, 30, 3, QColor(210, 130, 20), QStringLiteral("确定"), 15));
    out.Bmp(skin + "b_help.bmp", HelpStrip());
    const QColor chipButton(150, 110, 40);
    out.Bmp(skin + "ChipDec.bmp", TextButtonStrip(36, 28, 4, chipButton, QStringLiteral("－"), 20));
    out.Bmp(skin + "ChipInc.bmp", TextButtonStrip(36, 28, 4, chipButton, QStringLiteral("＋"), 20));
    out.Bmp(skin + "ChipMin.bmp", TextButtonStrip(36, 28, 4, chipButton, QStringLiteral("最小"), 12));
    out.Bmp(skin + "ChipMax.bmp", TextButtonStrip(36, 28, 4, chipButton, QStringLiteral("最大"), 12));
    // Skinned window buttons: five frames each, captions come from the layout.
    const QColor chrome(120, 40, 30), chat(70, 80, 100);
    out.Bmp(skin + "btn_min.bmp", SkinButtonStrip(26, 20, chrome, QStringLiteral("－"), 14));
    out.Bmp(skin + "btn_close.bmp", SkinButtonStrip(26, 20, chrome, QStringLiteral("×"), 15));
    out.Bmp(skin + "btn_small.bmp", SkinButtonStrip(50, 20, chat, QString(), 0));
    out.Bmp(skin + "btn_send.bmp", SkinButtonStrip(54, 22, QColor(40, 120, 60), QString(), 0));

    out.Bmp(skin + "I_Ready.bmp", Mark(QStringLiteral("准备"), QColor(40, 150, 60)));
    out.Bmp(skin + "gl_gengzhu.bmp", Mark(QStringLiteral("跟注"), QColor(40, 100, 200)));
    out.Bmp(skin + "gl_lost.bmp", Mark(QStringLiteral("出局"), QColor(110, 110, 110)));
    out.Bmp(skin + "gl_mingpai.bmp", Mark(QStringLiteral("看牌"), QColor(230, 120, 20)));
    out.Bmp(skin + "timer.bmp", TimerBack());
    out.Bmp(skin + "num.bmp", Digits());
    out.Bmp(skin + "end.bmp", ResultPanel());
    out.Bmp(skin + "img_vadio.bmp", IdleVideo());
    out.Bmp("zjh/anim/a1.bmp", GiftBurst());
}

} // namespace zjh::installgen
