#pragma once
// The round as the client sees it: every game record from the table snapshot to the round's end,
// applied to the shared game data, the seats, the window's labels and buttons, the sounds and the
// animations. Also the steps the round shares with the player's buttons: the player's turn
// beginning, the turn count that offers comparing, the affordability check and the chip buttons.
//
// The animations are reached through Animations so that the flow can be driven without them.
#include "net/uZjhProtocol.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace zjh {

class TFrmZjh;
class TZjhUser;

class TRoundFlow final {
public:
    // What the round asks of the chip flights and the card deal.
    struct Animations {
        std::function<void(int seat, std::int32_t amount)> throwChips;
        std::function<void(int seat)> gatherChips;
        // Starts the deal to every seat that has a player; the deal calls DealFinished at its end.
        std::function<void()> startDeal;
        // Stops a deal under way without its finishing step.
        std::function<void()> stopDeal;
    };
    // Which of follow, look and fold show when the player's turn begins.
    enum class TurnButtons { AfterFollow, AfterFold };

    // Registers the round's handlers on the window's dispatcher.
    TRoundFlow(TFrmZjh& window, Animations animations);

    void OnPlayerLeft(const PlayerLeft& r);
    void OnTableSnapshot(const TableSnapshot& r);
    void OnPlayerReady(const PlayerReady& r);
    void OnRoundStart(const RoundStart& r);
    void OnBetMade(const BetMade& r);
    void OnCardsSeen(const CardsSeen& r);
    void OnCompareResult(const CompareResult& r);
    void OnPlayerFolded(const PlayerFolded& r);
    void OnRoundEnd(const RoundEnd& r);

    // The deal's last card has landed.
    void DealFinished();
    // The player's turn begins: the next bet is one unit, the turn is counted, the coins decide.
    void BeginOwnTurn(TurnButtons buttons);
    // Counts the player's first turn, which keeps the next bet at the ante.
    void TurnCountStep();
    // Offers comparing against every seat still in the round.
    void ShowCompareButtons();
    void CheckAffordability();
    void UpdateChipButtons();
    // Shows the betting model on every bet label that follows it: the next bet, the pot, the
    // player's stake and the table's units. A label that does not follow the model keeps what
    // was last written to it (see the flags below).
    void ShowBets();
    // The player's turn came or the player changed the next bet: its label follows the model.
    void ShowNextBet();
    // Before a round the unit labels show the table's units while the model still holds the
    // last round's; they follow the model again with the next bet.
    void ShowTableUnits();
    void HidePopups();
    void HideCompareButtons();
    // Seats whose player is in the round.
    int PlayingSeats() const;

    // Clears the whole table, as it is before any login: no players, no round, no chips.
    void ResetTable();
    // Between a round's start and its end.
    bool RoundRunning() const { return running_; }
    // Display seats whose player sits the running round out.
    bool SitsOut(int seat) const { return sitsOut_.at(static_cast<std::size_t>(seat)); }

    // A player the table has not shown yet (name, user id); the table chat offers them as a
    // gift recipient.
    std::function<void(const QString& name, std::uint32_t userId)> onNewPlayer;
    // The player's turn has begun and the fold button is up (the turn watch starts).
    std::function<void()> onOwnTurn;
    // Closes the program when the coins no longer cover the table; the window sets it.
    std::function<void()> onTooFewCoins;
    // The server ended the player's own seat, or no longer knows the session; the window sets it.
    std::function<void(LeaveReason why)> onSeatLost;

private:
    TZjhUser& SeatOf(std::int32_t position) const;
    int ScreenSeatOf(std::int32_t position) const;
    QString NameOf(const TZjhUser& seat) const;
    void ClearSeat(TZjhUser& seat);
    // A fold or a lost comparison: the seat is out of the round.
    void PutOut(TZjhUser& seat);
    // The turn goes to the player at `nextPosition`, whose countdown starts.
    void PassTurn(std::int32_t nextPosition, TurnButtons buttons);
    void ResetSeatAfterRound(TZjhUser& seat);
    // No round: no popups, no turn buttons or labels, the ready button up.
    void ShowBetweenRounds();

    TFrmZjh& w_;
    Animations anim_;
    // The next bet shows "0" until the player's turn; the pot shows the antes' sum until the
    // first bet reports the pot, and nothing between rounds.
    bool nextBetFollows_ = false;
    bool potFollows_ = false;
    bool unitsFollow_ = true;
    bool dealing_ = false;
    bool turnMovedDuringDeal_ = false;
    bool running_ = false;
    std::array<bool, 6> sitsOut_{};
};

} // namespace zjh
