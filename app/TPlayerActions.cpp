#include "app/TPlayerActions.h"

#include "app/AppTimings.h"
#include "app/TFrmZjh.h"
#include "app/TRoundFlow.h"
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

TPlayerActions::TPlayerActions(TFrmZjh& window, TRoundFlow& round) : w_(window), round_(round) {
    w_.ReadyButton()->OnClick = [this](TD2_Base*) { Ready(); };
    w_.FollowButton()->OnClick = [this](TD2_Base*) { Follow(); };
    w_.LookButton()->OnClick = [this](TD2_Base*) { Look(); };
    w_.FoldButton()->OnClick = [this](TD2_Base*) { Fold(); };
    for (int k = 0; k < 5; ++k) {
        // The button's seat is the digit its name ends with.
        w_.CompareButton(k)->OnClick = [this](TD2_Base* sender) {
            const QString name = sender->Name();
            if (!name.isEmpty() && name.back().isDigit()) Compare(name.back().digitValue());
        };
    }
    w_.ChipDownButton()->OnClick = [this](TD2_Base*) { ChipDown(); };
    w_.ChipUpButton()->OnClick = [this](TD2_Base*) { ChipUp(); };
    w_.ChipMinButton()->OnClick = [this](TD2_Base*) { ChipMinimum(); };
    w_.ChipMaxButton()->OnClick = [this](TD2_Base*) { ChipMaximum(); };
    watch_.setInterval(app_timing::kTurnWatch);
    QObject::connect(&watch_, &QTimer::timeout,
                     [this] { Guarded(LogApp(), "turn watch", [this] { WatchTick(); }); });
}

void TPlayerActions::Ready() {
    // A player sitting a round out readies for the next one: the running round stays as it is.
    if (round_.RoundRunning()) {
        w_.ReadyButton()->SetVisible(false);
        w_.Link().SendReady(w_.MyPosition());
        return;
    }
    for (int i = 0; i < 3; ++i)
        w_.ResultLine(i)->SetVisible(false);
    round_.HidePopups();
    round_.ShowTableUnits();
    w_.ReadyButton()->SetVisible(false);
    w_.EndScreen().ShowPanel(false);
    w_.Link().SendReady(w_.MyPosition());
    for (int k = 0; k < kSeatCount; ++k)
        w_.Seat(k).SetCardsVisible(false);
}

void TPlayerActions::Follow() {
    round_.HidePopups();
    round_.HideCompareButtons();
    TZjhCommon& c = w_.Common();
    w_.Link().SendBet(w_.MyPosition(), c.Chipping, c.Looked);
    c.FollowOwn();
    round_.ShowNextBet();
    w_.FollowButton()->SetVisible(false);
    w_.LookButton()->SetVisible(false);
    w_.FoldButton()->SetVisible(false);
}

void TPlayerActions::Look() {
    w_.Link().SendLook(w_.MyPosition());
    w_.LookButton()->SetVisible(false);
}

void TPlayerActions::Fold() {
    round_.HidePopups();
    w_.Link().SendFold(w_.MyPosition());
    round_.HideCompareButtons();
    w_.FollowButton()->SetVisible(false);
    w_.LookButton()->SetVisible(false);
    w_.FoldButton()->SetVisible(false);
}

void TPlayerActions::Compare(int seat) {
    if (seat < 0 || seat >= kLocalSeat) return;
    round_.HidePopups();
    w_.FollowButton()->SetVisible(false);
    w_.LookButton()->SetVisible(false);
    w_.FoldButton()->SetVisible(false);
    round_.HideCompareButtons();
    w_.Link().SendCompare(w_.Seat(seat).UserId());
}

void TPlayerActions::AfterChipChange(bool changed) {
    if (!changed) return;
    round_.ShowNextBet();
    round_.UpdateChipButtons();
}

void TPlayerActions::ChipDown() {
    AfterChipChange(w_.Common().ChipDown());
}

void TPlayerActions::ChipUp() {
    AfterChipChange(w_.Common().ChipUp());
}

void TPlayerActions::ChipMinimum() {
    AfterChipChange(w_.Common().ChipMinimum());
}

void TPlayerActions::ChipMaximum() {
    AfterChipChange(w_.Common().ChipMaximum(w_.MyRecord().coins));
}

void TPlayerActions::WatchTurn() {
    if (!watch_.isActive()) watch_.start();
}

void TPlayerActions::WatchTick() {
    TD2_Button* fold = w_.FoldButton();
    if (!fold->Visible() || !fold->Enabled()) {
        watch_.stop();
        return;
    }
    const TZjhUser& me = w_.Seat(kLocalSeat);
    if (me.Countdown() == 0 && me.CountdownShown())
        Fold();
    else if (me.Countdown() == app_timing::kTurnWarningSeconds)
        w_.Wave().PlayTimerOver();
}

} // namespace zjh
