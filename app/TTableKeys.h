#pragma once
// The table by keyboard, beside the mouse: F follows, R raises the next bet one step, L looks, C
// and then a seat's number (1 to 5, shown on the compare buttons while the number is awaited)
// compares, Q folds (asking first when it is not the player's turn), Space readies, M switches
// the sound on or off, Enter goes to the chat line and Esc back to the table. A key presses the
// button it stands for, and only while that button is shown and enabled. Keys typed into the
// chat line stay there. The buttons' hints name their keys.
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace zjh {

struct TableView;
class TD2_Base;
class THandBadge;

class TTableKeys final : public QObject {
public:
    // Watches the view's window for keys that no field took and the layer manager for hints.
    explicit TTableKeys(TableView& view);

    // One key press, as the window saw it; true when it was a table key.
    bool Key(int key, Qt::KeyboardModifiers modifiers);
    // C was pressed: the next key picks the seat.
    bool AwaitingSeat() const { return awaitingSeat_; }
    // The number shown beside compare button `k`, empty while none shows.
    QString SeatNumber(int k) const;
    // The hint the table shows over `sprite`, empty for none.
    QString HintOf(const TD2_Base* sprite) const;

    // Asks before folding out of turn; a Yes/No box by default.
    std::function<bool(const QString& text)> Confirm;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AwaitSeat(bool on);
    void Fold();
    bool ShowHint(QEvent* event);

    TableView& v_;
    bool awaitingSeat_ = false;
    // The seats' numbers beside the compare buttons while a number is awaited.
    std::array<THandBadge*, 5> numbers_{};
    std::vector<std::pair<const TD2_Base*, QString>> hints_;
};

} // namespace zjh
