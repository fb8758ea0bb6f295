// The chip sheet: one row per denomination, eighteen variants of each chip whose rim stripes are
// turned a little further from one variant to the next, so a pile of thrown chips looks random.
// Opaque, with a key colour around each chip: the sheet's loader reads it at pixel (1, 1).
#include "Generators.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace zjh::installgen {
namespace {

constexpr int kW = 40, kH = 32, kVariants = 18, kRows = 12;
const QColor kKey(255, 0, 255);
// Chip edges are smoothed against the felt they land on.
const QColor kUnder(14, 92, 52);

struct Denomination {
    const char* label;
    QColor body;
    QColor stripe;
    QColor text;
};

const std::array<Denomination, kRows> kChips = {{
    {"1", QColor(235, 235, 230), QColor(40, 90, 200), QColor(40, 40, 60)},
    {"5", QColor(205, 30, 35), QColor(250, 250, 250), QColor(255, 255, 255)},
    {"10", QColor(30, 85, 205), QColor(250, 250, 250), QColor(255, 255, 255)},
    {"50", QColor(240, 135, 20), QColor(255, 255, 255), QColor(255, 255, 255)},
    {"100", QColor(35, 35, 40), QColor(230, 60, 60), QColor(255, 255, 255)},
    {"500", QColor(125, 45, 170), QColor(250, 220, 90), QColor(255, 255, 255)},
    {"1K", QColor(235, 195, 30), QColor(150, 30, 30), QColor(90, 40, 0)},
    {"5K", QColor(235, 95, 160), QColor(255, 255, 255), QColor(255, 255, 255)},
    {"1万", QColor(25, 145, 65), QColor(255, 230, 120), QColor(255, 255, 255)},
    {"5万", QColor(20, 160, 170), QColor(255, 255, 255), QColor(255, 255, 255)},
    {"10万", QColor(150, 85, 35), QColor(255, 220, 140), QColor(255, 255, 255)},
    {"50万", QColor(105, 15, 45), QColor(250, 200, 60), QColor(255, 230, 150)},
}};

QImage Chip(const Denomination& d, int variant) {
    QImage img = NewImage(kW, kH, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Seen from above at an angle: a top ellipse over a short cylinder side.
    const QRectF top(2, 2, 36, 21), bottom(2, 8, 36, 21);
    const qreal cx = top.center().x(), cy = top.center().y(), rx = top.width() / 2, ry = top.height() / 2;
    const double turn = variant * (M_PI / 3) / kVariants;
    p.setPen(QPen(d.body.darker(250), 1));
    p.setBrush(d.body.darker(150));
    QPainterPath side;
    side.addEllipse(bottom);
    side.addRect(QRectF(top.left(), cy, top.width(), bottom.center().y() - cy));
    p.drawPath(side.simplified());
    // Stripes on the side: the visible (front) half of six evenly spaced marks.
    p.setPen(Qt::NoPen);
    p.setBrush(d.stripe.darker(115));
    for (int k = 0; k < 6; ++k) {
        const double a = turn + k * M_PI / 3;
        if (std::sin(a) <= 0.15) continue;
        const qreal x = cx + rx * std::cos(a);
        const qreal w = 4.5 * std::sin(a);
        p.drawRect(QRectF(x - w / 2, cy + ry * std::sin(a) - 0.5, w, 6.5));
    }
    p.setPen(QPen(d.body.darker(220), 1));
    p.setBrush(d.body);
    p.drawEllipse(top);
    // Rim marks on the top face.
    p.setPen(Qt::NoPen);
    p.setBrush(d.stripe);
    for (int k = 0; k < 6; ++k) {
        const double a = turn + k * M_PI / 3, da = 0.2;
        QPainterPath mark;
        mark.moveTo(cx + rx * 0.98 * std::cos(a - da), cy + ry * 0.98 * std::sin(a - da));
        mark.lineTo(cx + rx * 0.98 * std::cos(a + da), cy + ry * 0.98 * std::sin(a + da));
        mark.lineTo(cx + rx * 0.72 * std::cos(a + da), cy + ry * 0.72 * std::sin(a + da));
        mark.lineTo(cx + rx * 0.72 * std::cos(a - da), cy + ry * 0.72 * std::sin(a - da));
        mark.closeSubpath();
        p.drawPath(mark);
    }
    // The inlay carrying the value.
    const QRectF inlay(cx - rx * 0.68, cy - ry * 0.68, rx * 1.36, ry * 1.36);
    p.setPen(QPen(d.stripe, 0.8, Qt::DotLine));
    p.setBrush(d.body.lighter(112));
    p.drawEllipse(inlay);
    const QString label = QString::fromUtf8(d.label);
    const bool latin = label.toLatin1() == d.label;
    QFont f = latin ? LatinFont(label.size() >= 3 ? 9 : 11, true) : HeiFont(label.size() >= 3 ? 9 : 10, true);
    p.setFont(f);
    p.setPen(d.text);
    p.drawText(inlay.adjusted(-4, -1, 4, 1), Qt::AlignCenter, label);
    p.end();
    return KeyOut(img, kUnder, kKey);
}

} // namespace

void WriteChipSheet(InstallWriter& out) {
    QImage sheet = NewImage(kVariants * kW, kRows * kH, false);
    sheet.fill(kKey);
    QPainter p(&sheet);
    for (int row = 0; row < kRows; ++row)
        for (int v = 0; v < kVariants; ++v)
            p.drawImage(v * kW, row * kH, Chip(kChips[row], v));
    p.end();
    out.Bmp("zjh/skin/jel_jetton.bmp", sheet);
}

} // namespace zjh::installgen
