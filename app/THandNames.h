#pragma once
// The hands' names on the table: a small dark plate over the foot of a seat's cards saying what
// the hand is (豹子, 顺金, 金花, 顺子, 对子, 散牌, 235), from the rules the server plays by. The
// player's own hand is named as soon as it is seen; at the round's end every hand the table shows
// face up is named. A name goes with its cards: it shows only while they do (the player readies,
// the seat empties, the table is cleared), and the next deal takes it away.
#include "net/uZjhProtocol.h"
#include "rules/Hand.h"
#include "sprite/TD2_Base.h"
#include "table/SeatGeometry.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <array>

namespace zjh {

struct TableView;

// The badge: a name in light text on a rounded dark plate, sized to the name, drawn while the
// sprite it belongs to (a card; the keys put seat numbers beside the compare buttons) is.
class THandBadge final : public TD2_Base {
public:
    THandBadge(TD2_Layers& layers, const TD2_Base& card) : TD2_Base(layers), card_(card) {}
    // Shown and on a card that is shown.
    bool Showing() const { return Visible() && card_.Visible(); }
    // Centred on `centreX`, its foot at `bottom`.
    void PlaceName(const QString& name, int centreX, int bottom);
    void Paint(QPainter& buffer) override;
    QRect PaintBounds() const override;

private:
    // The name as a picture, made again only when the name or the screen's density changes: the
    // badges are repainted whenever a chip flies over the cards, and laying out the text each time
    // cost more than the plate.
    const QImage& Text(const QPaintDevice& device) const;

    const TD2_Base& card_;
    mutable QImage text_;
    mutable QString textCaption_;
    mutable QSize textSize_;
    mutable QSize textDpi_;
};

class THandNames final {
public:
    // Creates the six badges on the view's layers, hidden.
    explicit THandNames(TableView& view);

    // A new deal: no names.
    void OnRoundStart(const RoundStart& r);
    // The player's own cards came: the badge names them.
    void OnCardsSeen(const CardsSeen& r);
    // Before the round flow clears the seats' reveal flags: names the hands shown face up.
    void OnRoundEnd(const RoundEnd& r);
    void Clear();
    // Places the shown badges again over their cards, after the table was laid out.
    void Layout();

    // The name on seat `seat`'s cards, empty while none shows.
    QString NameAt(int seat) const;
    const THandBadge* Badge(int seat) const { return badges_.at(static_cast<std::size_t>(seat)); }

private:
    void Show(int seat, const Cards& cards);
    void Place(int seat);

    TableView& v_;
    std::array<THandBadge*, kSeatCount> badges_{};
};

} // namespace zjh
