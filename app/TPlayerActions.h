#pragma once
// What the player can do at the table: ready, follow (or raise with the chip buttons), look,
// compare with a player still in the round, fold; and the watch that folds for the player when
// the turn's time runs out. Each action is one request; what it changes on the table waits for the
// server's answer, except the buttons, which hide at once.
#include <QTimer>

namespace zjh {

struct TableView;
class TRoundFlow;

class TPlayerActions final {
public:
    // `round` recomputes the chip buttons after a chip click. The window connects the buttons.
    TPlayerActions(TableView& view, TRoundFlow& round);

    void Ready();
    void Follow();
    void Look();
    void Fold();
    void Compare(int seat);
    void ChipDown();
    void ChipUp();
    void ChipMinimum();
    void ChipMaximum();

    // Starts the turn watch; it stops by itself once the fold button is gone, so it costs nothing
    // between the player's turns.
    void WatchTurn();
    bool Watching() const { return watch_.isActive(); }
    // One look at the player's countdown, as the watch does every half second.
    void WatchTick();

private:
    void AfterChipChange(bool changed);

    TableView& v_;
    TRoundFlow& round_;
    QTimer watch_;
};

} // namespace zjh
