/*
 * Writes a small skin into a folder for the skin demo: several drawn bitmaps and demo.ini, the
 * layout that names them. Each picture is built in memory by one helper and saved by
 * WriteDemoSkin, which stops at the first save that fails. The layout's [Form] corner rectangles
 * match the gold squares of the background, and B_Close's size matches one frame of the button
 * strip.
 */
#include "DemoSkin.h"

#include "platform/gui/Picture.h"
#include "util/Gbk.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zjh::demo {
namespace {

QImage Blank(int w, int h, bool alpha) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Pictures with alpha start fully transparent, the others black.
    img.fill(alpha ? Qt::transparent : Qt::black);
    return img;
}

// A felt-green background with framed corners, so the corner stretching is visible.
QImage Background() {
    QImage img = Blank(200, 160, false);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(20, 90, 50));
    p.fillRect(0, 0, 200, 30, QColor(120, 40, 20));
    // Each square matches a corner rectangle R1 to R4 of the layout: R4 = 170,130,200,160 is the
    // 30 by 30 square at (170, 130).
    for (const QPoint corner : {QPoint(0, 0), QPoint(170, 0), QPoint(0, 130), QPoint(170, 130)})
        p.fillRect(QRect(corner, QSize(30, 30)), QColor(200, 160, 60));
    return img;
}

// Black inside; the four corners rounded off in white, within the 20-pixel border.
QImage Mask() {
    QImage img = Blank(100, 100, false);
    img.fill(Qt::white);
    QPainter p(&img);
    // Antialiasing is off, so the mask holds only pure black and pure white pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 100, 100), 18, 18);
    p.fillPath(path, Qt::black);
    return img;
}

// A skinned button strip: normal, hover, pressed, disabled, mask.
QImage SkinButtonStrip() {
    // Five 70 by 26 frames side by side, the size the layout gives B_Close.
    QImage img = Blank(5 * 70, 26, false);
    QPainter p(&img);
    const QColor looks[] = {QColor(60, 60, 140), QColor(90, 90, 190), QColor(30, 30, 90),
                            QColor(110, 110, 110)};
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * 70, 0, 70, 26, looks[i]);
    // The fifth frame is filled white, then a black rounded pill is drawn over it, so only the
    // pill's corners stay white.
    p.fillRect(4 * 70, 0, 70, 26, Qt::white);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(4 * 70, 0, 70, 26), 12, 12);
    p.fillPath(pill, Qt::black);
    return img;
}

QImage Tile() {
    QImage img = Blank(48, 48, false);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(24, 100, 58));
    p.setPen(QColor(34, 115, 70));
    p.drawLine(0, 0, 47, 47);
    p.drawLine(47, 0, 0, 47);
    return img;
}

// A chip with a soft, half-transparent rim: shows the alpha blending.
QImage Chip(QColor colour) {
    QImage img = Blank(40, 40, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(20, 20, 20);
    g.setColorAt(0, colour);
    g.setColorAt(0.7, colour);
    // The alpha changes only after the first two stops took the opaque colour. The chip is
    // therefore opaque out to 0.7 of the radius, and the rim fades through alpha 90 at 0.9 to
    // transparent at the edge.
    colour.setAlpha(90);
    g.setColorAt(0.9, colour);
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 40, 40);
    return img;
}

QImage ButtonStrip() {
    // Three 80 by 30 frames; each rounded button leaves a 1-pixel transparent margin.
    QImage img = Blank(3 * 80, 30, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor looks[] = {QColor(200, 120, 20), QColor(240, 170, 40), QColor(150, 80, 10)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(looks[i]);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(i * 80 + 1, 1, 78, 28), 8, 8);
    }
    return img;
}

QImage AnimationStrip() {
    QImage img = Blank(4 * 50, 50, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        // Hues 0, 80, 160 and 240 at alpha 200; the radii grow 10, 15, 20, 25, so the last circle
        // fills its 50-pixel frame.
        p.setBrush(QColor::fromHsv(i * 80, 200, 255, 200));
        p.setPen(Qt::NoPen);
        const int r = 10 + i * 5;
        p.drawEllipse(QPoint(i * 50 + 25, 25), r, r);
    }
    return img;
}

QImage Digits() {
    QImage img = Blank(10 * 20, 26, true);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 230, 80));
    // Digit d sits centred in the 20-pixel cell at x = d * 20.
    for (int d = 0; d < 10; ++d)
        p.drawText(QRect(d * 20, 0, 20, 26), Qt::AlignCenter, QString::number(d));
    return img;
}

// In the Manager section, Left 10 with Width w-20 leaves 10 pixels on each side, and Top 34 with
// Height h-44 ends 10 pixels above the bottom. The %CLOSE% placeholder is replaced before the text
// is written.
constexpr const char* kLayout = R"([Form]
backbmp=back.bmp
maskbmp=mask.bmp
R1=0,0,30,30
R2=170,0,200,30
R3=0,130,30,160
R4=170,130,200,160

[Manager]
Left=10
Top=34
Width=w-20
Height=h-44

[B_Close]
Caption=%CLOSE%
SkinFile=btnskin.bmp
Left=W-80
Top=4
Width=70
Height=26

[title]
Left=20
Top=0
Width=w/2
Height=30

[big]
Left=20
Top=40
Width=0
Height=0

[start]
Left=W/2-40
Top=H-110
Width=0
Height=0

[digits]
Left=w-130
Top=50
Width=0
Height=0
)";

} // namespace

bool WriteDemoSkin(const QString& folder) {
    // Names are appended directly, so the folder must end with a separator.
    const auto path = [&](const char* name) { return folder + QString::fromLatin1(name); };
    // Each save runs only if the previous one succeeded, so the first failure leaves the later
    // pictures unwritten and ok false.
    bool ok = SaveBmp(Background(), path("back.bmp")) && SaveBmp(Mask(), path("mask.bmp")) &&
              SaveBmp(SkinButtonStrip(), path("btnskin.bmp")) && SaveBmp(Tile(), path("tile.bmp")) &&
              SaveBmp(Chip(QColor(220, 30, 30)), path("chip_red.bmp")) &&
              SaveBmp(Chip(QColor(30, 90, 230)), path("chip_blue.bmp")) &&
              SaveBmp(ButtonStrip(), path("start.bmp")) && SaveBmp(AnimationStrip(), path("anim.bmp")) &&
              SaveBmp(Digits(), path("num.bmp"));
    // The layout is in the skin files' code page.
    QByteArray layout(kLayout);
    // The caption goes into B_Close's section as GBK bytes, in place of the placeholder.
    layout.replace("%CLOSE%", QByteArray::fromStdString(toGbk(QStringLiteral("关闭"))));
    QFile ini(path("demo.ini"));
    // Succeeds only when the whole layout was written; a short write counts as a failure.
    ok = ok && ini.open(QIODevice::WriteOnly) && ini.write(layout) == layout.size();
    return ok;
}

} // namespace zjh::demo
