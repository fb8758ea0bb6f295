// The card sheet: faces 2 to A of diamonds, clubs, hearts and spades in rows 0 to 3 (the order the
// card values use), the two jokers and the back in the last column.
#include "Generators.h"
#include "InstallWriter.h"
#include "Paint.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <vector>

namespace zjh::installgen {
namespace {

// Every card is 71 by 96 pixels, and the sheet is 14 such columns by 4 rows.
constexpr int kW = 71, kH = 96;
// Opaque cards lie on the felt: their cut-off corners take its colour.
const QColor kFelt(14, 92, 52);
const QColor kRed(200, 16, 30);
const QColor kBlack(20, 20, 24);

// The table is indexed by rank, which is value % 13, so rank 0 is the 2 and rank 12 the ace.
const std::array<QString, 13> kRanks = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

// Pip centres in a 0..1 box for ranks 2 to 10: column (0 left, 1 middle, 2 right), row fraction.
struct Pip {
    int col;
    double row;
};
// Entry i lays out rank i, the card of i + 2 pips. Face maps col to x 24, 35.5 or 47 and row to y
// = 17 + 62 * row.
const std::array<std::vector<Pip>, 9> kPips = {{
    {{1, 0}, {1, 1}},
    {{1, 0}, {1, 0.5}, {1, 1}},
    {{0, 0}, {2, 0}, {0, 1}, {2, 1}},
    {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}},
    {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
    {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
    {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}},
    {{0, 0}, {2, 0}, {0, 1 / 3.0}, {2, 1 / 3.0}, {1, 0.5}, {0, 2 / 3.0}, {2, 2 / 3.0}, {0, 1}, {2, 1}},
    {{0, 0},
     {2, 0},
     {1, 1 / 6.0},
     {0, 1 / 3.0},
     {2, 1 / 3.0},
     {0, 2 / 3.0},
     {2, 2 / 3.0},
     {1, 5 / 6.0},
     {0, 1},
     {2, 1}},
}};

// The felt fills the whole card first, so the corners outside the rounded outline keep its colour.
// The outline is inset half a pixel so its 1-pixel pen lands on whole pixels.
void CardBlank(QPainter& p, QColor face = QColor(252, 252, 248)) {
    p.fillRect(0, 0, kW, kH, kFelt);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, kW - 1, kH - 1), 5, 5);
}

// Turning 180 degrees about the box's own centre keeps the shape inside the same box. Save and
// restore keep the pen, brush and turn from reaching the caller.
void FillSuit(QPainter& p, Suit suit, const QRectF& box, bool upsideDown = false) {
    p.save();
    if (upsideDown) {
        p.translate(box.center());
        p.rotate(180);
        p.translate(-box.center());
    }
    p.setPen(Qt::NoPen);
    p.setBrush(IsRed(suit) ? kRed : kBlack);
    p.drawPath(SuitPath(suit, box));
    p.restore();
}

// Rank and small suit in the top-left corner, and the same turned over in the bottom-right.
void Index(QPainter& p, int rank, Suit suit) {
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        // Moving to (kW, kH) and turning 180 degrees lands the same top-left coordinates in the
        // bottom-right corner, upside down.
        if (turn == 1) {
            p.translate(kW, kH);
            p.rotate(180);
        }
        // Rank 8 is "10", two characters in a 17-pixel box, so it gets a smaller font and tighter
        // spacing.
        QFont f = LatinFont(rank == 8 ? 13 : 15, true);
        if (rank == 8) f.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
        p.setFont(f);
        p.setPen(IsRed(suit) ? kRed : kBlack);
        p.drawText(QRectF(1, 2, 17, 17), Qt::AlignCenter, kRanks[rank]);
        FillSuit(p, suit, QRectF(3.5, 20, 11, 11));
        p.restore();
    }
}

void CourtFace(QPainter& p, int rank, Suit suit) {
    // The frame spans x 17 to 54 and y 11 to 85, leaving the corner indexes clear.
    const QRectF frame(17, 11, kW - 34, kH - 22);
    const QColor ink = IsRed(suit) ? kRed : kBlack;
    p.setPen(QPen(QColor(190, 150, 40), 1.2));
    p.setBrush(QColor(255, 243, 200));
    p.drawRect(frame);
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(2, 2, -2, -2));
    // A small crown over the big letter, the suit under it.
    QPainterPath crown;
    const qreal cx = frame.center().x(), top = frame.top() + 6;
    crown.moveTo(cx - 10, top + 10);
    crown.lineTo(cx - 10, top + 2);
    crown.lineTo(cx - 5, top + 6);
    crown.lineTo(cx, top);
    crown.lineTo(cx + 5, top + 6);
    crown.lineTo(cx + 10, top + 2);
    crown.lineTo(cx + 10, top + 10);
    crown.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 10), 0.8));
    p.setBrush(QColor(240, 190, 40));
    // Rank 9, the J, is drawn without the crown.
    if (rank != 9) p.drawPath(crown);
    p.setFont(LatinFont(30, true, true));
    p.setPen(ink);
    p.drawText(QRectF(frame.left(), frame.top() + 14, frame.width(), 34), Qt::AlignCenter, kRanks[rank]);
    FillSuit(p, suit, QRectF(cx - 9, frame.bottom() - 24, 18, 18));
}

QImage Face(int value) {
    // Value 27, for example, gives rank 1 (a 3) in suit row 2.
    const int rank = value % 13;
    const Suit suit = static_cast<Suit>(value / 13);
    QImage img = NewImage(kW, kH, false);
    QPainter p(&img);
    CardBlank(p);
    Index(p, rank, suit);
    // The ace gets one large centred suit, 38 pixels for spades and 32 for the rest.
    if (rank == 12) {
        const qreal side = suit == Suit::Spade ? 38 : 32;
        FillSuit(p, suit, QRectF((kW - side) / 2, (kH - side) / 2, side, side));
    } else if (rank >= 9) {
        CourtFace(p, rank, suit);
    } else {
        const qreal xs[3] = {24, 35.5, 47}, top = 17, bottom = 79, pip = 13;
        for (const Pip& pp : kPips[rank]) {
            const qreal y = top + (bottom - top) * pp.row;
            // Pips below the middle (row > 0.5) are drawn upside down, while a pip at exactly 0.5,
            // as on the 3, stays upright at y = 17 + 62 * 0.5 = 48.
            FillSuit(p, suit, QRectF(xs[pp.col] - pip / 2, y - pip / 2, pip, pip), pp.row > 0.5);
        }
    }
    return img;
}

// The two jokers: "JOKER" down the left edge, a star and the joker's name in the middle.
QImage Joker(bool big) {
    QImage img = NewImage(kW, kH, false);
    QPainter p(&img);
    CardBlank(p);
    const QColor ink = big ? kRed : kBlack;
    p.setFont(LatinFont(10, true));
    p.setPen(ink);
    const QString word = "JOKER";
    for (int i = 0; i < word.size(); ++i)
        p.drawText(QRectF(2, 4 + 11 * i, 12, 12), Qt::AlignCenter, word.mid(i, 1));
    QPainterPath star;
    const QPointF c(39, 40);
    // Ten points alternate between radius 20 and 8, 36 degrees apart starting straight up, making
    // a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 8 : 20, a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(ink.darker(130), 1));
    p.setBrush(big ? QColor(250, 190, 30) : QColor(150, 160, 175));
    p.drawPath(star);
    p.setFont(HeiFont(15, true));
    p.setPen(ink);
    p.drawText(QRectF(16, 62, 48, 22), Qt::AlignCenter,
               big ? QStringLiteral("大王") : QStringLiteral("小王"));
    return img;
}

QImage Back() {
    QImage img = NewImage(kW, kH, false);
    QPainter p(&img);
    CardBlank(p, Qt::white);
    const QRectF inner(4, 4, kW - 8, kH - 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 20, 30));
    p.drawRoundedRect(inner, 3, 3);
    // A lattice of fine gold lines, clipped to the inner field.
    p.save();
    p.setClipRect(inner.adjusted(2, 2, -2, -2));
    p.setPen(QPen(QColor(225, 175, 80, 150), 1));
    // Lines of slope 1 and -1 run the full height 8 pixels apart. They start at k = -kH so the
    // lattice also covers the card's left part, and the clip keeps them inside the field.
    for (int k = -kH; k < kW + kH; k += 8) {
        p.drawLine(QPointF(k, 0), QPointF(k + kH, kH));
        p.drawLine(QPointF(k, kH), QPointF(k + kH, 0));
    }
    p.restore();
    p.setPen(QPen(QColor(240, 210, 130), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner.adjusted(2, 2, -2, -2), 2, 2);
    p.setBrush(QColor(150, 20, 30));
    p.drawEllipse(QPointF(kW / 2.0, kH / 2.0), 15, 15);
    p.setFont(SongFont(20, true));
    p.setPen(QColor(250, 220, 140));
    p.drawText(QRectF(0, 0, kW, kH), Qt::AlignCenter, QStringLiteral("金"));
    return img;
}

} // namespace

void WriteCardSheet(InstallWriter& out) {
    QImage sheet = NewImage(14 * kW, 4 * kH, false);
    sheet.fill(kFelt);
    QPainter p(&sheet);
    // Value v goes to column v % 13 and row v / 13.
    for (int v = 0; v < 52; ++v)
        p.drawImage((v % 13) * kW, (v / 13) * kH, Face(v));
    // Column 13 holds the big joker, the small joker and the back in rows 0 to 2, and its row 3
    // stays felt from the fill.
    p.drawImage(13 * kW, 0, Joker(true));
    p.drawImage(13 * kW, kH, Joker(false));
    p.drawImage(13 * kW, 2 * kH, Back());
    // Painting is ended before the sheet is handed on, so every draw is in the image.
    p.end();
    out.Bmp("zjh/skin/poker.bmp", sheet);
}

} // namespace zjh::installgen
