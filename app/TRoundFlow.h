#pragma once
// The round as the client sees it: every game record from the table snapshot to the round's end,
// applied to the shared game data, the seats, the window's labels and buttons, the sounds and the
// animations. Also the steps the round shares with the player's buttons: the player's turn
// beginning, the turn count that offers comparing, the affordability check and the chip buttons.
// The window registers the On* handlers on its dispatcher.
#include "app/TableView.h"
#include "net/uZjhProtocol.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zjh {

class TZjhUser;

class TRoundFlow final {
public:
    // Which of follow, look and fold show when the player's turn begins.
    enum class TurnButtons { AfterFollow, AfterFold };

    explicit TRoundFlow(TableView& view) : v_(view) {}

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
    // Shows the betting model on every bet label: the next bet, the pot, the player's stake and
    // the table's units, except where a label holds a text of its own (see held_).
    void ShowBets();
    // The player's turn came or the player changed the next bet: its label shows the model.
    void ShowNextBet();
    // Before a round the unit labels show the table's units while the model still holds the
    // last round's; they show the model again with the next bet.
    void ShowTableUnits();
    // Every bet label keeps what it shows now, until told to show the model again.
    void HoldShownBets();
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
    std::function<void(const QString& name, std::uint32_t userId)> OnNewPlayer;
    // The player's turn has begun and the fold button is up (the turn watch starts).
    std::function<void()> OnOwnTurn;
    // Closes the program when the coins no longer cover the table; the window sets it.
    std::function<void()> OnTooFewCoins;
    // The server ended the player's own seat, or no longer knows the session; the window sets it.
    std::function<void(LeaveReason why)> OnSeatLost;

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

    // What a bet label shows in place of the model while the model does not apply to it: the next
    // bet shows "0" until the player's turn; the pot shows the antes' sum until the first bet
    // reports it, and nothing between rounds; the units show the table's before a round and keep
    // the last shown through the deal.
    struct HeldTexts {
        std::optional<QString> nextBet{QStringLiteral("0")};
        std::optional<QString> pot{QString()};
        std::optional<QString> openUnit;
        std::optional<QString> blindUnit;
    };

    TableView& v_;
    HeldTexts held_;
    bool dealing_ = false;
    bool turnMovedDuringDeal_ = false;
    bool running_ = false;
    std::array<bool, 6> sitsOut_{};
};

} // namespace zjh
