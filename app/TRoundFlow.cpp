/*
 * Drives the table through a round from the server's records. Seats are filled from snapshots and
 * cleared on leaving; a round start takes the antes and deals the cards; bets, looks, compares and
 * folds pass the turn from seat to seat; and the round's end shows the result and resets the
 * seats. dealing_ and turnMovedDuringDeal_ link the deal animation to records that arrive during
 * it, running_ and sitsOut_ track the round and who sits it out, and held_ freezes label texts
 * until the model's values should show. Bet labels are written only through ShowBets, which
 * prefers a held text over the model. OnSeatLost, OnNewPlayer, OnOwnTurn and OnTooFewCoins are
 * called only when set.
 */
#include "app/TRoundFlow.h"

#include "room/TEwebView.h"
#include "room/TfrmMainForm.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Lable.h"
#include "table/SeatGeometry.h"
#include "table/TCardDeal.h"
#include "table/TChipFlight.h"
#include "table/TZjhCommon.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "table/TableTimings.h"
#include "util/Gbk.h"
#include "util/Numeric.h"

#include <QWidget>

namespace zjh {
namespace {

// A round's end leaves a player with fewer coins than this many antes unable to go on.
constexpr std::int64_t kAntesToStay = 120;

void apply(TShowChange change, QWidget* popup) {
    // Keep leaves the popup as it is.
    if (change == TShowChange::Show) popup->show();
    if (change == TShowChange::Hide) popup->hide();
}

void apply(TShowChange change, TD2_Button* button) {
    // Keep leaves the button's visibility unchanged; Show and Hide set it.
    if (change != TShowChange::Keep) button->SetVisible(change == TShowChange::Show);
}

// "'name'" as the result lines quote players.
QString quoted(const QString& name) {
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

} // namespace

int TRoundFlow::ScreenSeatOf(std::int32_t position) const {
    // Maps a server position to the screen seat, relative to the player's own position.
    return ScreenSeat(position, v_.myPosition);
}

TZjhUser& TRoundFlow::SeatOf(std::int32_t position) const {
    return v_.Seat(ScreenSeatOf(position));
}

QString TRoundFlow::NameOf(const TZjhUser& seat) const {
    // Seat names are held GBK-encoded and are decoded only for display.
    return fromGbk(seat.GetName());
}

void TRoundFlow::ClearSeat(TZjhUser& seat) {
    seat.SetShown(false);
    seat.SetCardsVisible(false);
    seat.ShowReadyMark(TZjhUser::ReadyMode::Hide);
    seat.SetMark(TZjhUser::MarkKind::None);
    // A user id of 0 and position −1 make the seat empty; the code elsewhere treats UserId() == 0
    // as an empty seat.
    seat.SetPlayer(0, {}, 0, -1, 0);
    seat.SetPlayState(TZjhUser::PlayNone);
}

// Keeps the player and the card values, but clears the mark, the play state, the reveal flag, the
// countdown and the ready mark.
void TRoundFlow::ResetSeatAfterRound(TZjhUser& seat) {
    seat.SetMark(TZjhUser::MarkKind::None);
    seat.SetPlayState(TZjhUser::PlayNone);
    seat.RevealAtEnd = false;
    seat.StartCountdown(0, false);
    seat.ShowReadyMark(TZjhUser::ReadyMode::Hide);
}

void TRoundFlow::OnPlayerLeft(const PlayerLeft& r) {
    // The server no longer knows this client's session: there is no seat to show.
    if (r.reason == LeaveReason::NoSession) {
        if (OnSeatLost) OnSeatLost(r.reason);
        return;
    }
    const int k = ScreenSeatOf(r.position);
    TZjhUser& seat = v_.Seat(k);
    if (r.reason == LeaveReason::SitsOut) {
        // The player keeps the seat; the round about to start is dealt around it.
        sitsOut_[static_cast<std::size_t>(k)] = true;
        seat.ShowReadyMark(TZjhUser::ReadyMode::Hide);
        if (k == kLocalSeat) {
            v_.sitOutLabel->SetVisible(true);
            v_.readyButton->SetVisible(true);
        }
        return;
    }
    // When the local seat leaves while occupied, the matter goes to OnSeatLost and the seat is
    // left as it is.
    if (k == kLocalSeat && seat.UserId() != 0) {
        if (OnSeatLost) OnSeatLost(r.reason);
        return;
    }
    // The recipient is removed before ClearSeat, which sets the seat's user id to 0.
    v_.roomPanel->RemoveRecipient(static_cast<std::int32_t>(seat.UserId()));
    ClearSeat(seat);
    v_.wave().PlayExit();
}

void TRoundFlow::OnTableSnapshot(const TableSnapshot& r) {
    for (const PlayerRecord& p : r.players) {
        if (p.userId == 0) continue;
        TZjhUser& seat = SeatOf(p.position);
        // Seats already shown are skipped, so a repeated snapshot does not announce the same
        // player through OnNewPlayer again.
        if (seat.Shown()) continue;
        if (OnNewPlayer) OnNewPlayer(fromGbk(p.name), p.userId);
        seat.SetPlayer(p.userId, p.name, p.coins, p.position, p.headIcon);
        if (p.state == TZjhUser::PlayReady) seat.ShowReadyMark(TZjhUser::ReadyMode::Ready);
        seat.SetShown(true);
    }
}

void TRoundFlow::OnPlayerReady(const PlayerReady& r) {
    const int k = ScreenSeatOf(r.position);
    TZjhUser& seat = v_.Seat(k);
    seat.ShowReadyMark(TZjhUser::ReadyMode::Ready);
    seat.SetPlayState(TZjhUser::PlayReady);
    // The player readied while sitting a round out: the round's end showed the button again.
    if (k == kLocalSeat) {
        v_.readyButton->SetVisible(false);
        v_.sitOutLabel->SetVisible(false);
    }
}

void TRoundFlow::OnRoundStart(const RoundStart& r) {
    TZjhCommon& c = *v_.common;
    // The labels of the last round stay until this round's first bet or the player's turn.
    HoldShownBets();
    c.StartRound(ScreenSeatOf(r.firstPosition));
    running_ = true;
    // A local player sitting out pays no ante, so their own total starts at 0.
    if (sitsOut_[kLocalSeat]) c.MyTotalBet = 0;
    std::int64_t sum = 0;
    for (int k = 0; k < kSeatCount; ++k) {
        TZjhUser& seat = v_.Seat(k);
        seat.ShowReadyMark(TZjhUser::ReadyMode::Hide);
        if (seat.UserId() == 0) {
            seat.SetShown(false);
            seat.SetPlayState(TZjhUser::PlayNone);
            continue;
        }
        // A player sitting the round out stays in view without cards or stake.
        if (sitsOut_[static_cast<std::size_t>(k)]) {
            seat.SetCardsVisible(false);
            seat.SetPlayState(TZjhUser::PlayNone);
            continue;
        }
        seat.ShowCards(TZjhUser::CardMode::FaceDown);
        seat.SetCardsVisible(true);
        v_.chipFlight->ThrowChips(seat.Anchor(), c.BaseBet);
        v_.wave().PlayChips();
        seat.SetPlayState(TZjhUser::PlayPlaying);
        // Coins are subtracted in 64 bits and then clamped to the int32 range; 100 coins and a
        // base bet of 5 leave 95.
        seat.SetCoins(ClampToInt32(std::int64_t{seat.Coins()} - c.BaseBet));
        // With four players each paying an ante of 5, the pot label reads 20.
        sum += c.BaseBet;
    }
    // The pot itself stays 0 until the first bet reports it: the label shows the antes meanwhile.
    held_.pot = QString::number(ClampToInt32(sum));
    ShowBets();

    // The table is laid out first, so the area used for the deck point is current.
    v_.relayout();
    const TableArea& area = v_.area;
    const float deckX = static_cast<float>(area.width / 2 - 35);
    const float deckY = static_cast<float>(area.height / 2 - 48);
    // Every playing seat's three cards start stacked at one point near the table's centre, from
    // which the deal moves them out.
    for (int k = 0; k < kSeatCount; ++k) {
        TZjhUser& seat = v_.Seat(k);
        if (seat.PlayState() != TZjhUser::PlayPlaying) continue;
        for (int j = 0; j < 3; ++j)
            seat.CardLayer(j)->PlaceAt({deckX, deckY, 0, 0});
    }
    v_.wave().PlayStart();
    // dealing_ is set before the deal starts; bet, compare and fold records arriving while it is
    // set mark turnMovedDuringDeal_.
    dealing_ = true;
    turnMovedDuringDeal_ = false;
    v_.cardDeal->StartDeal();
}

void TRoundFlow::DealFinished() {
    dealing_ = false;
    // The first actor may have moved already while the cards were flying (a quick player, a
    // server that does not wait for the deal): that turn has passed, and the record that moved
    // it has started the next one, so the first actor gets no countdown or buttons now.
    if (turnMovedDuringDeal_) {
        turnMovedDuringDeal_ = false;
        return;
    }
    TZjhCommon& c = *v_.common;
    // Only a local first actor gets the action buttons, the affordability check, the next bet and
    // a turn-count step.
    if (c.FirstActor == kLocalSeat) {
        v_.followButton->SetVisible(true);
        v_.lookButton->SetVisible(true);
        v_.foldButton->SetVisible(true);
        CheckAffordability();
        ShowNextBet();
        TurnCountStep();
        if (OnOwnTurn) OnOwnTurn();
    }
    // FirstActor can be −1, as ResetTable starts a round with no actor, so the countdown is
    // guarded by a range check.
    if (c.FirstActor >= 0 && c.FirstActor < kSeatCount)
        v_.Seat(c.FirstActor).StartCountdown(table_timing::kFirstTurnSeconds, true);
}

void TRoundFlow::BeginOwnTurn(TurnButtons buttons) {
    TZjhCommon& c = *v_.common;
    // The model decides whether comparing is open on this turn.
    const bool offerCompare = c.BeginOwnTurn();
    ShowNextBet();
    v_.followButton->SetVisible(true);
    v_.foldButton->SetVisible(true);
    // After a fold the look button always shows; after a follow it shows only while the player has
    // not looked.
    v_.lookButton->SetVisible(buttons == TurnButtons::AfterFold || !c.Looked);
    if (offerCompare) ShowCompareButtons();
    // The affordability check runs after the buttons are shown, so it can hide or disable what the
    // player cannot pay for.
    CheckAffordability();
    UpdateChipButtons();
    if (OnOwnTurn) OnOwnTurn();
}

void TRoundFlow::TurnCountStep() {
    TZjhCommon& c = *v_.common;
    // TurnCount stops at kCompareTurn, and every call made once it gets there shows the compare
    // buttons again.
    if (c.TurnCount < TBetState::kCompareTurn) ++c.TurnCount;
    if (c.TurnCount == TBetState::kCompareTurn) ShowCompareButtons();
}

void TRoundFlow::ShowCompareButtons() {
    // Five compare buttons stand for screen seats 0 to 4; each is visible only while its seat is
    // playing.
    for (int k = 0; k < 5; ++k)
        v_.compareButtons[static_cast<std::size_t>(k)]->SetVisible(v_.Seat(k).PlayState() ==
                                                                   TZjhUser::PlayPlaying);
}

int TRoundFlow::PlayingSeats() const {
    int n = 0;
    for (int k = 0; k < kSeatCount; ++k)
        n += v_.Seat(k).PlayState() == TZjhUser::PlayPlaying ? 1 : 0;
    return n;
}

void TRoundFlow::CheckAffordability() {
    // The answer depends on the player's coins and on how many seats are still playing.
    const TAffordability a = v_.common->CheckAffordability(v_.Seat(kLocalSeat).Coins(), PlayingSeats());
    apply(a.lowCoinsPopup, v_.lowCoinsPopup);
    apply(a.foldOnlyPopup, v_.foldOnlyPopup);
    apply(a.compareOrFoldPopup, v_.compareOrFoldPopup);
    apply(a.followButton, v_.followButton);
    apply(a.lookButton, v_.lookButton);
    // Compare buttons can only be hidden here, never shown.
    if (a.compareButtons == TShowChange::Hide) HideCompareButtons();
    // Whether look is enabled is set apart from whether it is visible.
    v_.lookButton->SetEnabled(a.lookEnabled);
}

void TRoundFlow::UpdateChipButtons() {
    const TChipButtons b = v_.common->ChipButtons(v_.Seat(kLocalSeat).Coins());
    v_.chipDownButton->SetEnabled(b.down);
    v_.chipUpButton->SetEnabled(b.up);
    v_.chipMinButton->SetEnabled(b.minimum);
    v_.chipMaxButton->SetEnabled(b.maximum);
}

void TRoundFlow::ShowBets() {
    const TZjhCommon& c = *v_.common;
    const auto show = [](TD2_Lable* label, const std::optional<QString>& held, std::int64_t model) {
        // A held text wins over the model's value.
        label->SetCaption(held ? *held : QString::number(model));
    };
    show(v_.chippingLabel, held_.nextBet, c.Chipping);
    show(v_.potLabel, held_.pot, c.Pot);
    // The stake and the two maximum labels always come from the model and are never held.
    v_.stakeLabel->SetCaption(QStringLiteral("您已投注：%1").arg(c.MyTotalBet));
    show(v_.openUnitLabel, held_.openUnit, c.OpenBet);
    show(v_.blindUnitLabel, held_.blindUnit, c.BlindBet);
    v_.oneBetMaxLabel->SetCaption(QString::number(c.SingleMax));
    v_.personalMaxLabel->SetCaption(QString::number(c.PersonalMax));
}

void TRoundFlow::HoldShownBets() {
    const TZjhCommon& c = *v_.common;
    // Each label is frozen only if it is not already held, so an earlier held text survives.
    if (!held_.nextBet) held_.nextBet = QString::number(c.Chipping);
    if (!held_.pot) held_.pot = QString::number(c.Pot);
    if (!held_.openUnit) held_.openUnit = QString::number(c.OpenBet);
    if (!held_.blindUnit) held_.blindUnit = QString::number(c.BlindBet);
}

void TRoundFlow::ShowNextBet() {
    // Only the next-bet hold is released; the pot and unit holds stay.
    held_.nextBet.reset();
    ShowBets();
}

void TRoundFlow::ShowTableUnits() {
    const TZjhCommon& c = *v_.common;
    // The units come from the table parameters, not from the round's current bets.
    held_.openUnit = QString::number(c.TableParams[TBetState::OpenParam]);
    held_.blindUnit = QString::number(c.TableParams[TBetState::BlindParam]);
    ShowBets();
}

void TRoundFlow::HidePopups() {
    v_.foldOnlyPopup->hide();
    v_.compareOrFoldPopup->hide();
    v_.lowCoinsPopup->hide();
}

void TRoundFlow::HideCompareButtons() {
    for (int k = 0; k < 5; ++k)
        v_.compareButtons[static_cast<std::size_t>(k)]->SetVisible(false);
}

void TRoundFlow::OnBetMade(const BetMade& r) {
    // A bet made during the deal means the first actor's turn has already passed.
    if (dealing_) turnMovedDuringDeal_ = true;
    TZjhCommon& c = *v_.common;
    c.ApplyBet(r.amount, r.looked, r.pot);
    // A bet releases the pot and unit holds; the next bet stays held until ShowNextBet, which
    // BeginOwnTurn calls on the player's own turn.
    held_.pot.reset();
    held_.openUnit.reset();
    held_.blindUnit.reset();
    ShowBets();

    const int b = ScreenSeatOf(r.bettor);
    TZjhUser& bettor = v_.Seat(b);
    v_.chipFlight->ThrowChips(bettor.Anchor(), r.amount);
    v_.wave().PlayChips();
    bettor.ShowReadyMark(TZjhUser::ReadyMode::Follow);
    bettor.StartCountdown(0, false);
    bettor.SetCoins(r.bettorCoins);
    // The player's record is kept in step, since ChipMaximum reads its coins.
    if (b == kLocalSeat) v_.myRecord.coins = r.bettorCoins;

    PassTurn(r.next, TurnButtons::AfterFollow);
    v_.wave().PlayGen();
}

void TRoundFlow::OnCardsSeen(const CardsSeen& r) {
    TZjhUser& seat = SeatOf(r.position);
    if (ScreenSeatOf(r.position) == kLocalSeat) {
        seat.SetCardValues(r.cards[0], r.cards[1], r.cards[2]);
        seat.ShowCards(TZjhUser::CardMode::FaceUp);
        // The model records the player's look, and the next bet is shown again from it.
        v_.common->LookOwnCards();
        ShowNextBet();
    } else {
        seat.SetMark(TZjhUser::MarkKind::Looked);
    }
    v_.wave().PlayLook();
}

void TRoundFlow::OnCompareResult(const CompareResult& r) {
    if (dealing_) turnMovedDuringDeal_ = true;
    const int cs = ScreenSeatOf(r.challenger), ts = ScreenSeatOf(r.challenged);
    TZjhUser& challenger = v_.Seat(cs);
    TZjhUser& challenged = v_.Seat(ts);
    const bool challengerWon = r.winner == r.challenger;
    const bool mine = cs == kLocalSeat || ts == kLocalSeat;
    // The player won as challenger when the winner is the challenger, or as the one challenged
    // when the winner is not the challenger.
    const bool iWon = (cs == kLocalSeat && challengerWon) || (ts == kLocalSeat && !challengerWon);
    QString lines[3];
    if (!mine) {
        const TZjhUser& winner = challengerWon ? challenger : challenged;
        const TZjhUser& loser = challengerWon ? challenged : challenger;
        lines[0] = QStringLiteral("恭喜玩家：%1").arg(quoted(NameOf(winner)));
        lines[1] = QStringLiteral("在和玩家：%1").arg(quoted(NameOf(loser)));
        lines[2] = QStringLiteral("的比牌中胜出！");
    } else {
        const TZjhUser& other = cs == kLocalSeat ? challenged : challenger;
        lines[0] = iWon ? QStringLiteral("恭喜您：") : QStringLiteral("您：");
        lines[1] = QStringLiteral("在和玩家：%1").arg(quoted(NameOf(other)));
        lines[2] = iWon ? QStringLiteral("的比牌中胜出！") : QStringLiteral("的比牌中失败退出！");
    }
    for (int i = 0; i < 3; ++i) {
        v_.resultLines[static_cast<std::size_t>(i)]->SetCaption(lines[i]);
        v_.resultLines[static_cast<std::size_t>(i)]->SetVisible(true);
    }
    if (mine) {
        if (iWon)
            v_.wave().PlayMiddleWin();
        else
            v_.wave().PlayMiddleLost();
        (cs == kLocalSeat ? challenged : challenger).RevealAtEnd = true;
    }

    TZjhCommon& c = *v_.common;
    // Only the challenger pays the compare stake, and only the challenger's coins are updated.
    challenger.SetCoins(r.challengerCoins);
    if (cs == kLocalSeat) {
        v_.myRecord.coins = r.challengerCoins;
        c.AddOwnStake(r.stake);
    }
    v_.chipFlight->ThrowChips(challenger.Anchor(), r.stake);
    v_.wave().PlayChips();
    // The pot comes from the record, and its held text is released so that this value shows.
    c.Pot = r.pot;
    held_.pot.reset();
    ShowBets();

    TZjhUser& winner = challengerWon ? challenger : challenged;
    TZjhUser& loser = challengerWon ? challenged : challenger;
    winner.StartCountdown(0, false);
    // The loser is put out before the turn passes, so the next seat is never the loser.
    PutOut(loser);
    PassTurn(r.next, TurnButtons::AfterFollow);
    v_.wave().PlayKai();
}

void TRoundFlow::PutOut(TZjhUser& seat) {
    seat.SetMark(TZjhUser::MarkKind::Lost);
    seat.SetPlayState(TZjhUser::PlayOut);
    seat.ShowCards(TZjhUser::CardMode::Greyed);
    seat.StartCountdown(0, false);
}

void TRoundFlow::PassTurn(std::int32_t nextPosition, TurnButtons buttons) {
    const int next = ScreenSeatOf(nextPosition);
    // Own-turn buttons are shown before the countdown starts on the next seat.
    if (next == kLocalSeat) BeginOwnTurn(buttons);
    v_.Seat(next).StartCountdown(table_timing::kTurnSeconds, true);
}

void TRoundFlow::OnPlayerFolded(const PlayerFolded& r) {
    if (dealing_) turnMovedDuringDeal_ = true;
    PutOut(SeatOf(r.position));
    // AfterFold keeps the look button visible on the player's next turn.
    PassTurn(r.next, TurnButtons::AfterFold);
    v_.wave().PlayQi();
}

void TRoundFlow::OnRoundEnd(const RoundEnd& r) {
    // A round that ends while the cards are still flying must not hand the player a turn after it.
    if (dealing_) v_.cardDeal->Stop();
    dealing_ = false;
    turnMovedDuringDeal_ = false;
    running_ = false;
    // The sit-out flags last a single round and are cleared at every round's end.
    sitsOut_ = {};
    v_.sitOutLabel->SetVisible(false);
    // The player's own seat quit by force: the seat is gone with it.
    if (r.forcedExit != 0 && ScreenSeatOf(r.forcedExit) == kLocalSeat && v_.Seat(kLocalSeat).UserId() != 0) {
        if (OnSeatLost) OnSeatLost(LeaveReason::Left);
        return;
    }

    if (r.forcedExit == 0) {
        const int winner = ScreenSeatOf(r.winner);
        if (winner == kLocalSeat) {
            v_.wave().PlayEndWin();
            v_.Seat(kLocalSeat).SetCoins(r.winnerCoins);
            v_.myRecord.coins = r.winnerCoins;
        }
        // The pot's chips fly to the winner's seat.
        v_.chipFlight->GatherChips(winner);
        for (int k = 0; k < kSeatCount; ++k) {
            TZjhUser& seat = v_.Seat(k);
            if (seat.UserId() == 0) continue;
            // The position comes from the network: its remainder is taken non-negative.
            const auto slot = static_cast<std::size_t>((seat.ServerPosition() % 6 + 6) % 6);
            const auto& cards = r.cards[slot];
            // Card values are set for every occupied seat, but only seats with RevealAtEnd turn
            // their cards face up.
            seat.SetCardValues(cards[0], cards[1], cards[2]);
            if (seat.RevealAtEnd) seat.ShowCards(TZjhUser::CardMode::FaceUp);
        }
        for (int k = 0; k < kSeatCount; ++k)
            ResetSeatAfterRound(v_.Seat(k));
        // Maps a server position to the name of the occupied seat at that position; negative or
        // unmatched positions give an empty name.
        v_.endScreen->SetResult(r, [this](std::int32_t position) {
            if (position < 0) return QString();
            for (int k = 0; k < kSeatCount; ++k) {
                const TZjhUser& seat = v_.Seat(k);
                if (seat.UserId() != 0 && seat.ServerPosition() == position) return NameOf(seat);
            }
            return QString();
        });
        v_.endScreen->ShowPanel(true);
    } else {
        v_.chipFlight->GatherChips(kLocalSeat);
        TZjhUser& quitter = SeatOf(r.forcedExit);
        // The name is escaped because it is inserted into HTML.
        v_.chatView->AppendHtml(NameOf(quitter).toHtmlEscaped() + QStringLiteral(" 强制退出！"));
        // As on leaving, the recipient goes before ClearSeat sets the user id to 0.
        v_.roomPanel->RemoveRecipient(static_cast<std::int32_t>(quitter.UserId()));
        ClearSeat(quitter);
        for (int k = 0; k < kSeatCount; ++k)
            ResetSeatAfterRound(v_.Seat(k));
    }

    v_.Seat(kLocalSeat).ShowCards(TZjhUser::CardMode::FaceUp);
    ShowBetweenRounds();
    // The threshold is 120 antes: with an ante of 10, a player holding 1199 coins triggers
    // OnTooFewCoins.
    const std::int64_t needed = kAntesToStay * v_.common->TableParams[TBetState::Ante];
    if (v_.Seat(kLocalSeat).Coins() < needed && OnTooFewCoins) OnTooFewCoins();
}

void TRoundFlow::ResetTable() {
    if (dealing_) v_.cardDeal->Stop();
    dealing_ = false;
    turnMovedDuringDeal_ = false;
    running_ = false;
    sitsOut_ = {};
    v_.chipFlight->GatherChips(kLocalSeat);
    for (int k = 0; k < kSeatCount; ++k) {
        TZjhUser& seat = v_.Seat(k);
        ClearSeat(seat);
        seat.RevealAtEnd = false;
        seat.StartCountdown(0, false);
    }
    for (int i = 0; i < 3; ++i)
        v_.resultLines[static_cast<std::size_t>(i)]->SetVisible(false);
    v_.endScreen->ShowPanel(false);
    v_.sitOutLabel->SetVisible(false);
    TZjhCommon& c = *v_.common;
    // −1 starts the model with no first actor.
    c.StartRound(-1);
    c.MyTotalBet = 0;
    // A cleared table shows the table's units, which the model now holds too.
    held_.openUnit.reset();
    held_.blindUnit.reset();
    ShowBetweenRounds();
}

void TRoundFlow::ShowBetweenRounds() {
    HidePopups();
    HideCompareButtons();
    // Between rounds no next bet and no pot show, whatever the model still holds.
    held_.nextBet = QStringLiteral("0");
    held_.pot = QString();
    ShowBets();
    v_.followButton->SetVisible(false);
    v_.lookButton->SetVisible(false);
    v_.foldButton->SetVisible(false);
    v_.readyButton->SetVisible(true);
}

} // namespace zjh
