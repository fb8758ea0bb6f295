/*
 * Names the hand on a seat's cards with a small badge drawn over them. THandNames keeps one
 * THandBadge per seat, created hidden on the view's layers and tied to that seat's middle card
 * sprite. Round records decide which badges get a caption: the player's own hand when seen, and
 * the hands revealed at the round's end. Show turns three cards into a name through HandName, and
 * Place positions the badge from the seat geometry. The badge paints its own plate and caches the
 * text as an image keyed by caption, size and device DPI.
 */
#include "app/THandNames.h"

#include "app/TableView.h"
#include "platform/gui/Fonts.h"
#include "sprite/TD2_Manager.h"
#include "sprite/TD2_Text.h"
#include "table/TCardMng.h"
#include "table/TZjhUser.h"

#include <QFontMetrics>
#include <QPainter>

namespace zjh {
namespace {

// Used both to measure the width in PlaceName and to draw in Text, so the plate is sized to the
// exact text it shows; changing only one of the two would clip or pad the name.
QFont badgeFont() {
    QFont f(kSongFace);
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

// Padding on each side of the text, and the plate's fixed height, both in pixels.
constexpr int kPadX = 6;
constexpr int kHeight = 18;
// The badge sits this far above the cards' foot, on the faces' empty middle, clear of the corners.
constexpr int kLift = 8;

} // namespace

void THandBadge::PlaceName(const QString& name, int centreX, int bottom) {
    SetCaption(name);
    // A name 40 pixels wide gives a plate of 40 + 2 × 6 = 52 pixels.
    const int width = QFontMetrics(badgeFont()).horizontalAdvance(name) + 2 * kPadX;
    // With centreX 200 and width 52, left is 174 and right is 226; for an odd width the integer
    // halving puts the extra pixel on the right.
    const float left = static_cast<float>(centreX - width / 2);
    PlaceAt({left, static_cast<float>(bottom - kHeight), left + static_cast<float>(width),
             static_cast<float>(bottom)});
}

const QImage& THandBadge::Text(const QPaintDevice& device) const {
    const QSize size(Width(), Height());
    const QSize dpi(device.logicalDpiX(), device.logicalDpiY());
    // Text is const but updates the mutable cache members, and redraws only when one of the three
    // keys differs from the last drawing.
    if (textCaption_ != Caption() || textSize_ != size || textDpi_ != dpi) {
        textCaption_ = Caption();
        textSize_ = size;
        textDpi_ = dpi;
        text_ = TransparentPicture(size, dpi.width(), dpi.height());
        // A null picture is returned as it is, and Paint then draws the plate without text.
        if (text_.isNull()) return text_;
        QPainter p(&text_);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(badgeFont());
        p.setPen(QColor(255, 220, 90));
        // The text is centred in the whole badge, so the padding added in PlaceName falls evenly
        // on both sides.
        p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, Caption());
    }
    return text_;
}

void THandBadge::Paint(QPainter& buffer) {
    // Nothing is drawn without a caption or while the card under the badge is hidden, so the name
    // disappears with its cards.
    if (Caption().isEmpty() || !card_.Visible()) return;
    const QRectF box(Left(), Top(), Width(), Height());
    // save and restore keep the antialiasing, pen and brush from reaching later painting; the text
    // image is drawn after the restore.
    buffer.save();
    buffer.setRenderHint(QPainter::Antialiasing);
    buffer.setPen(Qt::NoPen);
    buffer.setBrush(QColor(20, 20, 20, 200));
    buffer.drawRoundedRect(box, 5, 5);
    buffer.restore();
    const QImage& text = Text(*buffer.device());
    if (!text.isNull()) buffer.drawImage(QPoint(Left(), Top()), text);
}

QRect THandBadge::PaintBounds() const {
    if (Caption().isEmpty()) return {};
    // One pixel wider on every side than the plate, so the antialiased edge of the rounded corners
    // falls inside the repainted area.
    return QRect(Left(), Top(), Width(), Height()).adjusted(-1, -1, 1, 1);
}

THandNames::THandNames(TableView& view) : v_(view) {
    for (std::size_t k = 0; k < badges_.size(); ++k) {
        // On the middle card, which lies under the badge wherever the seat spreads its cards.
        badges_[k] = v_.manager->Layers().Add<THandBadge>(*v_.Seat(static_cast<int>(k)).CardLayer(1));
        // Each badge gets the seat index in its name, for example HandName3.
        badges_[k]->SetName(QStringLiteral("HandName%1").arg(k));
        badges_[k]->SetVisible(false);
    }
}

void THandNames::OnRoundStart(const RoundStart&) {
    Clear();
}

void THandNames::OnCardsSeen(const CardsSeen& r) {
    // Only the local seat's own look is named here; other seats' hands are named at the round's
    // end.
    if (ScreenSeat(r.position, v_.myPosition) != kLocalSeat) return;
    Show(kLocalSeat, {r.cards[0], r.cards[1], r.cards[2]});
}

void THandNames::OnRoundEnd(const RoundEnd& r) {
    // A round ended by a forced exit names no hands.
    if (r.forcedExit != 0) return;
    for (int k = 0; k < kSeatCount; ++k) {
        const TZjhUser& seat = v_.Seat(k);
        // The player's own cards always lie open at the end; others' only after a comparison.
        if (seat.UserId() == 0 || (k != kLocalSeat && !seat.RevealAtEnd)) continue;
        // The position is reduced to 0–5 even when negative: −1 gives (−1 + 6) % 6 = 5, and 8
        // gives 2.
        const auto slot = static_cast<std::size_t>((seat.ServerPosition() % 6 + 6) % 6);
        const auto& cards = r.cards[slot];
        Show(k, {cards[0], cards[1], cards[2]});
    }
}

void THandNames::Show(int seat, const Cards& cards) {
    const QString name = QString::fromUtf8(HandName(cards));
    THandBadge* badge = badges_.at(static_cast<std::size_t>(seat));
    // A garbled record names nothing rather than something wrong.
    if (name.isEmpty()) {
        badge->SetVisible(false);
        return;
    }
    // The caption is set before Place, because Place measures that caption to size the plate.
    badge->SetCaption(name);
    Place(seat);
    badge->SetVisible(true);
}

void THandNames::Place(int seat) {
    THandBadge* badge = badges_.at(static_cast<std::size_t>(seat));
    const TSeatPlaces places = SeatPlaces(seat, v_.Seat(seat).Anchor());
    // The span runs from the first card's left edge to the third card's right edge, and the badge
    // is centred on it with its foot kLift above the cards' bottom.
    const int width = places.Cards[2].X + TCardMng::kCardSize.width() - places.Cards[0].X;
    badge->PlaceName(badge->Caption(), places.Cards[0].X + width / 2,
                     places.Cards[0].Y + TCardMng::kCardSize.height() - kLift);
}

void THandNames::Clear() {
    for (THandBadge* badge : badges_) {
        badge->SetVisible(false);
        // Emptying the caption also makes NameAt and PaintBounds report nothing.
        badge->SetCaption({});
    }
}

void THandNames::Layout() {
    for (int k = 0; k < kSeatCount; ++k)
        if (badges_.at(static_cast<std::size_t>(k))->Visible()) Place(k);
}

QString THandNames::NameAt(int seat) const {
    const THandBadge* badge = badges_.at(static_cast<std::size_t>(seat));
    // A name counts only while the badge and its card are both visible.
    return badge->Showing() ? badge->Caption() : QString();
}

} // namespace zjh
