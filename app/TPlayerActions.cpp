/*
 * Turns the player's clicks into requests on the view's link, hiding at once the buttons that no
 * longer apply. TRoundFlow is asked to hide popups and compare buttons and to refresh the bet
 * labels and the chip buttons' states. A QTimer polls the local seat's countdown while the fold
 * button is visible and enabled, folding when the countdown reaches zero and playing a warning
 * sound at kTurnWarningSeconds. Each tick runs through Guarded with the app log and a label.
 */
#include "app/TPlayerActions.h"

#include "app/AppTimings.h"
#include "app/TRoundFlow.h"
#include "app/TableView.h"
#include "net/TZjhNet.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Lable.h"
#include "table/SeatGeometry.h"
#include "table/TZjhCommon.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "util/Guard.h"
#include "util/Logging.h"

namespace zjh {

TPlayerActions::TPlayerActions(TableView& view, TRoundFlow& round) : v_(view), round_(round) {
    watch_.setInterval(app_timing::kTurnWatch);
    QObject::connect(&watch_, &QTimer::timeout,
                     [this] { Guarded(LogApp(), "turn watch", [this] { WatchTick(); }); });
}

void TPlayerActions::Ready() {
    // A player sitting a round out readies for the next one: the running round stays as it is.
    if (round_.RoundRunning()) {
        v_.readyButton->SetVisible(false);
        v_.link->SendReady(v_.myPosition);
        return;
    }
    // Clears the three result lines left from the last compare, along with popups and the end
    // panel, before asking to play again.
    for (int i = 0; i < 3; ++i)
        v_.resultLines[static_cast<std::size_t>(i)]->SetVisible(false);
    round_.HidePopups();
    round_.ShowTableUnits();
    v_.readyButton->SetVisible(false);
    v_.endScreen->ShowPanel(false);
    v_.link->SendReady(v_.myPosition);
    // The seats' cards are hidden last, so the last round's hands stay in view until this click.
    for (int k = 0; k < kSeatCount; ++k)
        v_.Seat(k).SetCardsVisible(false);
}

void TPlayerActions::Follow() {
    round_.HidePopups();
    round_.HideCompareButtons();
    TZjhCommon& c = *v_.common;
    // The bet and look state are sent as they stand, before FollowOwn updates the local model.
    v_.link->SendBet(v_.myPosition, c.Chipping, c.Looked);
    c.FollowOwn();
    round_.ShowNextBet();
    // The buttons come back only when BeginOwnTurn starts the player's next turn.
    v_.followButton->SetVisible(false);
    v_.lookButton->SetVisible(false);
    v_.foldButton->SetVisible(false);
}

void TPlayerActions::Look() {
    v_.link->SendLook(v_.myPosition);
    v_.lookButton->SetVisible(false);
}

void TPlayerActions::Fold() {
    round_.HidePopups();
    v_.link->SendFold(v_.myPosition);
    round_.HideCompareButtons();
    v_.followButton->SetVisible(false);
    v_.lookButton->SetVisible(false);
    v_.foldButton->SetVisible(false);
}

void TPlayerActions::Compare(int seat) {
    // Negative seats and seats from kLocalSeat upward are ignored. The request names the opponent
    // by user id, not by seat.
    if (seat < 0 || seat >= kLocalSeat) return;
    round_.HidePopups();
    v_.followButton->SetVisible(false);
    v_.lookButton->SetVisible(false);
    v_.foldButton->SetVisible(false);
    round_.HideCompareButtons();
    v_.link->SendCompare(v_.Seat(seat).UserId());
}

void TPlayerActions::AfterChipChange(bool changed) {
    // Labels and chip buttons are refreshed only when the chip model reports that the amount
    // moved.
    if (!changed) return;
    round_.ShowNextBet();
    round_.UpdateChipButtons();
}

void TPlayerActions::ChipDown() {
    AfterChipChange(v_.common->ChipDown());
}

void TPlayerActions::ChipUp() {
    AfterChipChange(v_.common->ChipUp());
}

void TPlayerActions::ChipMinimum() {
    AfterChipChange(v_.common->ChipMinimum());
}

void TPlayerActions::ChipMaximum() {
    // The maximum is bounded by the player's recorded coins.
    AfterChipChange(v_.common->ChipMaximum(v_.myRecord.coins));
}

void TPlayerActions::WatchTurn() {
    // An already running watch is left alone, so repeated calls do not push back its next tick.
    if (!watch_.isActive()) watch_.start();
}

void TPlayerActions::WatchTick() {
    TD2_Button* fold = v_.foldButton;
    // The watch ends itself as soon as the player can no longer fold, for example after acting or
    // when the turn has passed.
    if (!fold->Visible() || !fold->Enabled()) {
        watch_.stop();
        return;
    }
    const TZjhUser& me = v_.Seat(kLocalSeat);
    // A countdown of zero that is not shown, as set by StartCountdown(0, false), never folds.
    if (me.Countdown() == 0 && me.CountdownShown())
        Fold();
    else if (me.Countdown() == app_timing::kTurnWarningSeconds)
        v_.wave().PlayTimerOver();
}

} // namespace zjh
