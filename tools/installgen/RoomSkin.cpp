// The room panel's and the video window's skins under tvskin/: backgrounds sized to the places
// their layouts give the controls, masks, button strips and the volume meter.
#include "Generators.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>

namespace zjh::installgen {
namespace {

// The panel fills the table window's right-hand column at (815, 26).
constexpr int kPanelW = 202, kPanelH = 639;
// Each video window fills one of the panel's two video hosts.
constexpr int kVideoW = 194, kVideoH = 188;

void Well(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(8, 6, 6), 1));
    p.setBrush(QColor(14, 12, 12));
    p.drawRoundedRect(r, 4, 4);
}

QImage PanelBack() {
    QImage img = NewImage(kPanelW, kPanelH, false);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kPanelH);
    g.setColorAt(0, QColor(48, 36, 28));
    g.setColorAt(1, QColor(30, 22, 18));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Wells behind the two videos, the gift shelf and the chat.
    Well(p, QRectF(3.5, 3.5, kVideoW + 1, kVideoH + 1));
    Well(p, QRectF(3.5, 193.5, kVideoW + 1, kVideoH + 1));
    p.setPen(QPen(QColor(120, 90, 50), 1));
    p.setBrush(QColor(62, 46, 32));
    p.drawRoundedRect(QRectF(4.5, 435.5, 193, 69), 5, 5);
    p.setFont(HeiFont(12));
    p.setPen(QColor(235, 210, 160));
    p.drawText(QRectF(130, 411, 68, 22), Qt::AlignCenter, QStringLiteral("赠送礼物"));
    Well(p, QRectF(3.5, 505.5, 195, 78));
    p.setPen(QColor(150, 110, 60));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, kPanelW - 1, kPanelH - 1));
    return img;
}

QImage VideoBack() {
    QImage img = NewImage(kVideoW, kVideoH, false);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kVideoH);
    g.setColorAt(0, QColor(60, 48, 40));
    g.setColorAt(1, QColor(34, 26, 22));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(HeiFont(12, true));
    p.setPen(QColor(240, 210, 150));
    p.drawText(QRectF(8, 1, 180, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("视频"));
    // The picture's frame (176 x 144 from (9, 20)) and the strip under it.
    p.setPen(QPen(QColor(10, 8, 8), 2));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(8, 19, 178, 146));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 18, 16));
    p.drawRoundedRect(QRectF(2, 166, kVideoW - 4, 20), 4, 4);
    return img;
}

// Five frames of a toggle icon: normal, hover, down, disabled, mask.
QImage IconToggle(int w, int h, bool camera) {
    std::vector<QImage> frames;
    for (int i = 0; i < 4; ++i) {
        QImage f = NewImage(w, h, false);
        f.fill(QColor(22, 18, 16));
        QPainter p(&f);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = i == 0 ? QColor(120, 200, 120) : i == 1 ? QColor(170, 240, 170) : QColor(200, 70, 60);
        if (i == 3) ink = QColor(100, 100, 100);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        if (camera) {
            p.drawRoundedRect(QRectF(1, h / 2.0 - 4, w * 0.6, 8), 2, 2);
            QPolygonF lens;
            lens << QPointF(w * 0.62, h / 2.0 - 1) << QPointF(w - 1, h / 2.0 - 5)
                 << QPointF(w - 1, h / 2.0 + 5) << QPointF(w * 0.62, h / 2.0 + 1);
            p.drawPolygon(lens);
        } else {
            p.drawRoundedRect(QRectF(w / 2.0 - 3, 1, 6, 9), 3, 3);
            p.setPen(QPen(ink, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(w / 2.0 - 5, 3, 10, 9), 180 * 16, 180 * 16);
            p.drawLine(QPointF(w / 2.0, 12), QPointF(w / 2.0, h - 2));
        }
        if (i == 2) {
            // Down: struck through.
            p.setPen(QPen(QColor(255, 230, 230), 1.5));
            p.drawLine(QPointF(1, h - 2), QPointF(w - 2, 1));
        }
        p.end();
        frames.push_back(f);
    }
    QImage mask = NewImage(w, h, false);
    mask.fill(Qt::black);
    frames.push_back(mask);
    return Strip(frames);
}

// The meter at full level: green through yellow to red.
QImage VolumeFull() {
    QImage img = NewImage(63, 8, false);
    QPainter p(&img);
    QLinearGradient g(0, 0, 63, 0);
    g.setColorAt(0, QColor(40, 200, 60));
    g.setColorAt(0.6, QColor(230, 220, 40));
    g.setColorAt(1, QColor(230, 40, 30));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0, 0, 0, 110));
    for (int x = 4; x < 63; x += 5)
        p.drawLine(x, 0, x, 7);
    return img;
}

QImage VolumeEmpty() {
    QImage img = NewImage(89, 9, false);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(20, 22, 20));
    p.setPen(QColor(60, 64, 60));
    for (int x = 4; x < 89; x += 5)
        p.drawLine(x, 0, x, 8);
    return img;
}

// Black inside, slightly rounded corners in white.
QImage RoundedMask(int w, int h) {
    QImage img = NewImage(w, h, false);
    img.fill(Qt::white);
    QPainter p(&img);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, h), 6, 6);
    p.fillPath(shape, Qt::black);
    return img;
}

} // namespace

void WriteRoomSkin(InstallWriter& out) {
    out.Bmp("tvskin/rv_back.bmp", PanelBack());
    out.Bmp("tvskin/rv_mask.bmp", RoundedMask(kPanelW, kPanelH));
    out.Bmp("tvskin/rv_btn.bmp", SkinButtonStrip(46, 22, QColor(90, 70, 50), QString(), 0));
    out.Bmp("tvskin/rv_btn_send.bmp", SkinButtonStrip(46, 22, QColor(40, 120, 60), QString(), 0));
    out.Bmp("tvskin/rv_video_back.bmp", VideoBack());
    out.Bmp("tvskin/rv_video_mask.bmp", RoundedMask(kVideoW, kVideoH));
    out.Bmp("tvskin/rv_btn_video.bmp", IconToggle(17, 15, true));
    out.Bmp("tvskin/rv_btn_mic.bmp", IconToggle(16, 16, false));
    out.Bmp("tvskin/img_volume.bmp", VolumeFull());
    out.Bmp("tvskin/img_volume_bg.bmp", VolumeEmpty());
}

} // namespace zjh::installgen
