// Head pictures, gift pictures and their animations, the chat view's loading picture and the
// window icon.
#include "Generators.h"
#include "GifWriter.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace zjh::installgen {
namespace {

// Sixteen faces are drawn, numbered 0 to 15, and ten gifts with ids 101 to 110; both ranges also
// set the file names WriteFacesAndGifts writes.
constexpr int kFaces = 16, kFirstGift = 101, kGifts = 10;

// A cartoon head on white (white is the head list's transparent colour). The number picks skin,
// hair colour, hair style and extras, so every face differs.
QImage Face(int n) {
    // The picks use different steps through n. For example, n = 5 gives skin 5 % 4 = 1, hair (5 *
    // 5 + 1) % 6 = 2, style (5 / 2) % 4 = 2 (spiky), glasses because 5 % 3 == 2, and the smiling
    // arc because n is odd.
    const std::array<QColor, 4> skins = {QColor(250, 215, 180), QColor(235, 190, 150), QColor(200, 150, 110),
                                         QColor(245, 205, 170)};
    const std::array<QColor, 6> hairs = {QColor(30, 24, 20),  QColor(90, 50, 20),    QColor(160, 110, 40),
                                         QColor(200, 60, 40), QColor(120, 120, 130), QColor(60, 40, 110)};
    const QColor skin = skins[n % 4], hair = hairs[(n * 5 + 1) % 6];
    const int style = (n / 2) % 4;
    QImage img = NewImage(48, 48, false);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Long hair falls behind the head.
    p.setPen(Qt::NoPen);
    // Long hair must be painted before the head ellipse, so the face covers its middle and only
    // the sides and bottom show.
    if (style == 1) {
        p.setBrush(hair);
        p.drawRoundedRect(QRectF(7, 10, 34, 36), 12, 12);
    }
    p.setPen(QPen(skin.darker(150), 1));
    p.setBrush(skin);
    p.drawEllipse(QRectF(11, 10, 26, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    // Hair comes after the head, so it sits on top of the forehead. Qt angles are in sixteenths of
    // a degree, so a chord from 0 sweeping 180 * 16 is the upper half of the rectangle.
    switch (style) {
    case 0: // short
        p.drawChord(QRectF(10, 7, 28, 22), 0, 180 * 16);
        break;
    case 1: // fringe over long hair
        p.drawChord(QRectF(10, 7, 28, 20), 0, 180 * 16);
        break;
    case 2: // spiky
        for (int k = 0; k < 5; ++k) {
            QPolygonF spike;
            // Each of the five spikes has a base 6 units wide, stepping 5.5 to the right. The tips
            // alternate between heights 4 and 7 because of k % 2.
            spike << QPointF(11 + 5.5 * k, 19) << QPointF(13.5 + 5.5 * k, 4 + (k % 2) * 3)
                  << QPointF(17 + 5.5 * k, 19);
            p.drawPolygon(spike);
        }
        // This chord is painted over the spike bases, so the spikes seem to grow out of one mass
        // of hair.
        p.drawChord(QRectF(10, 9, 28, 18), 0, 180 * 16);
        break;
    default: // a cap
        // Caps occur for n = 6, 7, 14 and 15. Stepping the hue by 47 degrees gives each a
        // different colour, for example 6 * 47 = 282 and 14 * 47 % 360 = 298.
        p.setBrush(QColor::fromHsv((n * 47) % 360, 180, 200));
        p.drawChord(QRectF(9, 5, 30, 24), 0, 180 * 16);
        p.drawRect(QRectF(22, 15, 20, 3));
        break;
    }
    // Eyes, glasses on some, and a mouth.
    p.setBrush(QColor(30, 30, 40));
    p.drawEllipse(QRectF(17, 22, 4, 4));
    p.drawEllipse(QRectF(27, 22, 4, 4));
    // Glasses appear for n = 2, 5, 8, 11 and 14. Each rim is an 8-unit circle centred on a 4-unit
    // eye, joined by a short bridge between x = 23 and 25.
    if (n % 3 == 2) {
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(15, 20, 8, 8));
        p.drawEllipse(QRectF(25, 20, 8, 8));
        p.drawLine(QPointF(23, 24), QPointF(25, 24));
    }
    p.setPen(QPen(QColor(170, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Odd numbers get an arc starting at 200 degrees and sweeping 140, the lower curve of the
    // ellipse, as a smile. Even numbers get a straight mouth.
    if (n % 2)
        p.drawArc(QRectF(19, 26, 10, 7), 200 * 16, 140 * 16);
    else
        p.drawLine(QPointF(21, 32), QPointF(27, 32));
    p.setPen(Qt::NoPen);
    // An alpha of 90 lets the blush blend with the skin rather than cover it.
    p.setBrush(QColor(240, 120, 120, 90));
    p.drawEllipse(QRectF(13, 27, 5, 3));
    p.drawEllipse(QRectF(30, 27, 5, 3));
    return img;
}

// Gift artwork in a 100 x 100 unit box.
void DrawGift(QPainter& p, int id) {
    // Every case below draws in a 100-unit square. The callers scale and translate the painter
    // beforehand, so this code never sees pixel sizes.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (id) {
    // The stem is drawn before the petals so the flower head covers its top. The six petals shrink
    // from radius 30 to 10 and darken from red 220 to 130, swaying 3 units left and right.
    case 101: { // rose
        p.setPen(QPen(QColor(30, 120, 40), 6));
        p.drawLine(QPointF(50, 50), QPointF(50, 96));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 50));
        p.drawEllipse(QRectF(50, 66, 24, 12));
        for (int k = 0; k < 6; ++k) {
            p.setBrush(QColor(220 - k * 18, 20, 40 + k * 4));
            const qreal r = 30 - k * 4;
            p.drawEllipse(QPointF(50 + (k % 2 ? 3 : -3), 34), r, r * 0.85);
        }
        break;
    }
    case 102: { // lips
        QPainterPath lips;
        lips.moveTo(8, 50);
        lips.cubicTo(25, 22, 42, 26, 50, 38);
        lips.cubicTo(58, 26, 75, 22, 92, 50);
        // The third curve closes the outline back at the starting point, so the path fills as one
        // closed shape.
        lips.cubicTo(75, 82, 25, 82, 8, 50);
        p.setBrush(QColor(220, 20, 60));
        p.drawPath(lips);
        p.setPen(QPen(QColor(120, 0, 30), 3));
        p.drawLine(QPointF(14, 50), QPointF(86, 50));
        break;
    }
    case 103: { // cake
        p.setBrush(QColor(250, 200, 140));
        p.drawRoundedRect(QRectF(12, 52, 76, 38), 6, 6);
        p.setBrush(QColor(250, 240, 245));
        // The icing strip overlaps the top of the cake body. The four berries sit at x = 22, 40.5,
        // 59 and 77.5.
        p.drawRoundedRect(QRectF(12, 46, 76, 16), 6, 6);
        p.setBrush(QColor(230, 60, 90));
        for (int k = 0; k < 4; ++k)
            p.drawEllipse(QPointF(22 + 18.5 * k, 54), 5, 5);
        p.setBrush(QColor(90, 150, 240));
        p.drawRect(QRectF(46, 22, 8, 24));
        p.setBrush(QColor(255, 180, 30));
        p.drawEllipse(QRectF(45, 8, 10, 14));
        break;
    }
    case 104: { // beer
        p.setBrush(QColor(240, 170, 30));
        p.drawRoundedRect(QRectF(18, 28, 50, 64), 6, 6);
        // The handle is only the stroked outline of a rounded rectangle with no brush. The foam
        // circles afterwards overlap the mug's top edge.
        p.setPen(QPen(QColor(200, 130, 20), 7));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(64, 42, 22, 32), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 252, 240));
        for (int k = 0; k < 4; ++k)
            p.drawEllipse(QPointF(24 + 13 * k, 26), 10, 9);
        break;
    }
    case 105: { // heart
        // The gradient centre is set above and left of the middle, so the heart gets a highlight
        // there.
        QRadialGradient g(QPointF(40, 36), 50);
        g.setColorAt(0, QColor(255, 120, 140));
        g.setColorAt(1, QColor(200, 0, 40));
        p.setBrush(g);
        // SuitPath's heart outline is filled in an 88-unit square, 6 units in from the left edge.
        p.drawPath(SuitPath(Suit::Heart, QRectF(6, 8, 88, 88)));
        break;
    }
    case 106: { // diamond
        QPolygonF gem;
        gem << QPointF(24, 20) << QPointF(76, 20) << QPointF(94, 40) << QPointF(50, 92) << QPointF(6, 40);
        p.setBrush(QColor(90, 190, 250));
        p.drawPolygon(gem);
        // The light table facet is painted over the gem body; the three lines then mark the girdle
        // and the pavilion edges.
        p.setBrush(QColor(200, 240, 255));
        QPolygonF top;
        top << QPointF(24, 20) << QPointF(76, 20) << QPointF(64, 40) << QPointF(36, 40);
        p.drawPolygon(top);
        p.setPen(QPen(QColor(40, 120, 200), 2));
        p.drawLine(QPointF(6, 40), QPointF(94, 40));
        p.drawLine(QPointF(36, 40), QPointF(50, 92));
        p.drawLine(QPointF(64, 40), QPointF(50, 92));
        break;
    }
    case 107: { // car
        p.setBrush(QColor(210, 30, 30));
        p.drawRoundedRect(QRectF(6, 46, 88, 28), 8, 8);
        QPolygonF cabin;
        cabin << QPointF(26, 47) << QPointF(36, 26) << QPointF(66, 26) << QPointF(80, 47);
        p.drawPolygon(cabin);
        p.setBrush(QColor(180, 225, 250));
        p.drawRect(QRectF(38, 31, 12, 14));
        p.drawRect(QRectF(54, 31, 12, 14));
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(QPointF(26, 76), 11, 11);
        p.drawEllipse(QPointF(74, 76), 11, 11);
        p.setBrush(QColor(190, 190, 190));
        p.drawEllipse(QPointF(26, 76), 5, 5);
        p.drawEllipse(QPointF(74, 76), 5, 5);
        break;
    }
    case 108: { // crown
        QPolygonF crown;
        crown << QPointF(10, 80) << QPointF(10, 30) << QPointF(30, 52) << QPointF(50, 18) << QPointF(70, 52)
              << QPointF(90, 30) << QPointF(90, 80);
        p.setBrush(QColor(245, 195, 40));
        p.setPen(QPen(QColor(170, 120, 0), 3));
        // The outline pen is on only for the crown polygon and is turned off again before the
        // jewels.
        p.drawPolygon(crown);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 30, 50));
        p.drawEllipse(QPointF(50, 64), 8, 8);
        p.setBrush(QColor(40, 110, 230));
        p.drawEllipse(QPointF(26, 66), 6, 6);
        p.drawEllipse(QPointF(74, 66), 6, 6);
        break;
    }
    case 109: { // trophy
        p.setBrush(QColor(240, 190, 40));
        // The ellipse starts at y = -10, above the box. Its lower half, from 180 to 360 degrees,
        // makes a bowl with a flat rim at y = 25 and its bottom at 60.
        p.drawChord(QRectF(22, -10, 56, 70), 180 * 16, 180 * 16);
        p.drawRect(QRectF(44, 58, 12, 18));
        p.drawRoundedRect(QRectF(30, 76, 40, 14), 3, 3);
        p.setPen(QPen(QColor(240, 190, 40), 6));
        p.setBrush(Qt::NoBrush);
        // The left handle is the arc from 90 degrees sweeping 180, which is the left half. The
        // right handle starts at 270, which gives the right half.
        p.drawArc(QRectF(8, 18, 22, 24), 90 * 16, 180 * 16);
        p.drawArc(QRectF(70, 18, 22, 24), 270 * 16, 180 * 16);
        break;
    }
    // Any id without its own case gets the rocket, which includes 110, the last gift written. The
    // flame and fins are drawn first so the body covers their tops.
    default: { // rocket
        p.setBrush(QColor(250, 140, 30));
        QPolygonF flame;
        flame << QPointF(40, 78) << QPointF(50, 98) << QPointF(60, 78);
        p.drawPolygon(flame);
        p.setBrush(QColor(200, 30, 40));
        QPolygonF fins;
        fins << QPointF(28, 80) << QPointF(36, 56) << QPointF(64, 56) << QPointF(72, 80);
        p.drawPolygon(fins);
        p.setBrush(QColor(235, 235, 240));
        p.drawEllipse(QRectF(36, 6, 28, 76));
        p.setBrush(QColor(80, 160, 230));
        p.drawEllipse(QPointF(50, 36), 7, 7);
        break;
    }
    }
}

QImage GiftPicture(int id, int side) {
    QImage img = NewImage(side, side, true);
    QPainter p(&img);
    // The scale maps the 100-unit artwork onto the picture. For example, side = 30 gives a factor
    // of 0.3.
    p.scale(side / 100.0, side / 100.0);
    DrawGift(p, id);
    return img;
}

// The gift grows in with a small bounce, then sparkles circle it.
std::vector<QImage> GiftAnimation(int id) {
    constexpr int kSide = 160, kFrames = 14;
    std::vector<QImage> frames;
    for (int f = 0; f < kFrames; ++f) {
        QImage img = NewImage(kSide, kSide, true);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal grow[] = {0.3, 0.6, 0.9, 1.1, 1.0, 0.95};
        // Frames 0 to 5 overshoot to 1.1 and settle; later frames sway by 4 percent. For example,
        // f = 0 gives art = 33 units, placed at (160 - 33) / 2 = 63.5, and f = 6 gives 1 + 0.04 *
        // sin(6) ≈ 0.989.
        const qreal scale = f < 6 ? grow[f] : 1.0 + 0.04 * std::sin(f);
        const qreal art = 110 * scale;
        // Save and restore drop the gift's translate and scale, so the sparkles are placed in
        // plain 160-pixel coordinates.
        p.save();
        p.translate((kSide - art) / 2, (kSide - art) / 2);
        p.scale(art / 100.0, art / 100.0);
        DrawGift(p, id);
        p.restore();
        // Sparkles start with frame 3, the largest frame. Each frame turns the six of them 0.35
        // radians further round a radius of 66 and moves their hues by 20 degrees.
        if (f >= 3) {
            for (int k = 0; k < 6; ++k) {
                const qreal a = k * M_PI / 3 + f * 0.35, r = 66;
                const QPointF c(kSide / 2.0 + r * std::cos(a), kSide / 2.0 + r * std::sin(a));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromHsv((k * 60 + f * 20) % 360, 120, 255));
                QPainterPath star;
                for (int i = 0; i < 8; ++i) {
                    // The radius alternates between 8 and 2.5 every 45 degrees, so the eight
                    // points make a four-pointed star.
                    const qreal rr = i % 2 ? 2.5 : 8, aa = i * M_PI / 4;
                    const QPointF pt(c.x() + rr * std::cos(aa), c.y() + rr * std::sin(aa));
                    i ? star.lineTo(pt) : star.moveTo(pt);
                }
                star.closeSubpath();
                p.drawPath(star);
            }
        }
        p.end();
        frames.push_back(img);
    }
    return frames;
}

// Eight dots around a circle, the bright one going round.
std::vector<QImage> Spinner() {
    std::vector<QImage> frames;
    for (int f = 0; f < 8; ++f) {
        QImage img = NewImage(32, 32, true);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 8; ++k) {
            const qreal a = k * M_PI / 4;
            // Age counts how many frames ago dot k was the lit one. For example, at f = 2 dot 2 is
            // orange, dot 1 has age 1 (grey 162) and dot 3 has age 7 (grey 234), so the trail
            // fades.
            const int age = (f - k + 8) % 8;
            p.setBrush(age == 0 ? QColor(230, 120, 20)
                                : QColor(150 + age * 12, 150 + age * 12, 150 + age * 12));
            // The angle grows with k and screen y points down, so the lit dot moves clockwise at
            // radius 11 around the centre (16, 16).
            p.drawEllipse(QPointF(16 + 11 * std::cos(a), 16 + 11 * std::sin(a)), 3.2, 3.2);
        }
        p.end();
        frames.push_back(img);
    }
    return frames;
}

} // namespace

QImage WindowIcon(int side) {
    QImage img = NewImage(side, side, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything is drawn in a 48-unit square; side = 16 scales it by one third.
    p.scale(side / 48.0, side / 48.0);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.save();
    p.translate(20, 24);
    p.rotate(-14);
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(-14, -19, 28, 38), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 30));
    p.drawPath(SuitPath(Suit::Heart, QRectF(-9, -9, 18, 18)));
    p.restore();
    // Restoring brings back the grey border pen that the heart turned off. The spade card, drawn
    // second, overlaps the heart card.
    p.save();
    p.translate(29, 24);
    p.rotate(10);
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(-14, -19, 28, 38), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 25));
    p.drawPath(SuitPath(Suit::Spade, QRectF(-10, -10, 20, 20)));
    p.restore();
    return img;
}

void WriteFacesAndGifts(InstallWriter& out) {
    for (int n = 0; n < kFaces; ++n)
        out.Png(QStringLiteral("face/%1.png").arg(n), Face(n));
    for (int id = kFirstGift; id < kFirstGift + kGifts; ++id) {
        // Each gift gets a still picture 30 pixels square and an animated GIF stored under the
        // .swf name, at 8 hundredths of a second per frame.
        out.Bmp(QStringLiteral("Gift/%1.bmp").arg(id), GiftPicture(id, 30));
        out.Bytes(QStringLiteral("Gift/%1.swf").arg(id), EncodeGif(GiftAnimation(id), 8));
    }
    // The spinner runs at 10 hundredths of a second per frame, so one turn of eight frames takes
    // 0.8 s.
    out.Bytes("pic/LoadingImg.gif", EncodeGif(Spinner(), 10));
    out.Bytes("zjh/newddz.ico", EncodeIco({WindowIcon(16), WindowIcon(32), WindowIcon(48)}));
}

} // namespace zjh::installgen
