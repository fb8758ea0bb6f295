#include "app/TRoundFlow.h"

#include "app/TFrmZjh.h"
#include "room/TEwebView.h"
#include "room/TfrmMainForm.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Lable.h"
#include "table/SeatGeometry.h"
#include "table/TZjhCommon.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "table/TableTimings.h"
#include "util/Gbk.h"

#include <QWidget>

namespace zjh {
namespace {

// A round's end leaves a player with fewer coins than this many antes unable to go on.
constexpr std::int64_t kAntesToStay = 120;

void Apply(TShowChange change, QWidget* popup) {
    if (change == TShowChange::Show) popup->show();
    if (change == TShowChange::Hide) popup->hide();
}

void Apply(TShowChange change, TD2_Button* button) {
    if (change != TShowChange::Keep) button->SetVisible(change == TShowChange::Show);
}

// "'name'" as the result lines quote players.
QString Quoted(const QString& name) {
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

} // namespace

TRoundFlow::TRoundFlow(TFrmZjh& window, Animations animations) : w_(window), anim_(std::move(animations)) {
    GameDispatcher<>& d = w_.Dispatcher();
    d.On<PlayerLeft>([this](const PlayerLeft& r) { OnPlayerLeft(r); });
    d.On<TableSnapshot>([this](const TableSnapshot& r) { OnTableSnapshot(r); });
    d.On<PlayerReady>([this](const PlayerReady& r) { OnPlayerReady(r); });
    d.On<RoundStart>([this](const RoundStart& r) { OnRoundStart(r); });
    d.On<BetMade>([this](const BetMade& r) { OnBetMade(r); });
    d.On<CardsSeen>([this](const CardsSeen& r) { OnCardsSeen(r); });
    d.On<CompareResult>([this](const CompareResult& r) { OnCompareResult(r); });
    d.On<PlayerFolded>([this](const PlayerFolded& r) { OnPlayerFolded(r); });
    d.On<RoundEnd>([this](const RoundEnd& r) { OnRoundEnd(r); });
}

int TRoundFlow::ScreenSeatOf(std::int32_t position) const {
    return ScreenSeat(position, w_.MyPosition());
}

TZjhUser& TRoundFlow::SeatOf(std::int32_t position) const {
    return w_.Seat(ScreenSeatOf(position));
}

QString TRoundFlow::NameOf(const TZjhUser& seat) const {
    return fromGbk(seat.GetName());
}

void TRoundFlow::ClearSeat(TZjhUser& seat) {
    seat.SetShown(false);
    seat.SetCardsVisible(false);
    seat.ShowReadyMark(TZjhUser::ReadyMode::Hide);
    seat.SetMark(TZjhUser::MarkKind::None);
    seat.SetPlayer(0, {}, 0, -1, 0);
    seat.SetPlayState(TZjhUser::PlayNone);
}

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
        if (onSeatLost) onSeatLost(r.reason);
        return;
    }
    const int k = ScreenSeatOf(r.position);
    TZjhUser& seat = w_.Seat(k);
    if (r.reason == LeaveReason::SitsOut) {
        // The player keeps the seat; the round about to start is dealt around it.
        sitsOut_[static_cast<std::size_t>(k)] = true;
        seat.ShowReadyMark(TZjhUser::ReadyMode::Hide);
        if (k == kLocalSeat) {
            w_.SitOutLabel()->SetVisible(true);
            w_.ReadyButton()->SetVisible(true);
        }
        return;
    }
    if (k == kLocalSeat && seat.UserId() != 0) {
        if (onSeatLost) onSeatLost(r.reason);
        return;
    }
    w_.RoomPanel().RemoveRecipient(static_cast<std::int32_t>(seat.UserId()));
    ClearSeat(seat);
    w_.Wave().PlayExit();
}

void TRoundFlow::OnTableSnapshot(const TableSnapshot& r) {
    for (const PlayerRecord& p : r.players) {
        if (p.userId == 0) continue;
        TZjhUser& seat = SeatOf(p.position);
        if (seat.Shown()) continue;
        if (onNewPlayer) onNewPlayer(fromGbk(p.name), p.userId);
        seat.SetPlayer(p.userId, p.name, p.coins, p.position, p.headIcon);
        if (p.state == TZjhUser::PlayReady) seat.ShowReadyMark(TZjhUser::ReadyMode::Ready);
        seat.SetShown(true);
    }
}

void TRoundFlow::OnPlayerReady(const PlayerReady& r) {
    const int k = ScreenSeatOf(r.position);
    TZjhUser& seat = w_.Seat(k);
    seat.ShowReadyMark(TZjhUser::ReadyMode::Ready);
    seat.SetPlayState(TZjhUser::PlayReady);
    // The player readied while sitting a round out: the round's end showed the button again.
    if (k == kLocalSeat) {
        w_.ReadyButton()->SetVisible(false);
        w_.SitOutLabel()->SetVisible(false);
    }
}

void TRoundFlow::OnRoundStart(const RoundStart& r) {
    TZjhCommon& c = w_.Common();
    c.StartRound(ScreenSeatOf(r.firstPosition));
    running_ = true;
    if (sitsOut_[kLocalSeat]) c.MyTotalBet = 0;
    // The labels of the last round stay until this round's first bet or the player's turn.
    nextBetFollows_ = potFollows_ = unitsFollow_ = false;
    ShowBets();
    std::int64_t sum = 0;
    for (int k = 0; k < kSeatCount; ++k) {
        TZjhUser& seat = w_.Seat(k);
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
        if (anim_.throwChips) anim_.throwChips(k, c.BaseBet);
        w_.Wave().PlayChips();
        seat.SetPlayState(TZjhUser::PlayPlaying);
        seat.SetCoins(ClampCoins(std::int64_t{seat.Coins()} - c.BaseBet));
        sum += c.BaseBet;
    }
    // The pot itself stays 0 until the first bet reports it: the label shows the antes meanwhile.
    w_.PotLabel()->SetCaption(QString::number(ClampCoins(sum)));

    w_.Relayout();
    const TableArea& area = w_.Area();
    const float deckX = static_cast<float>(area.width / 2 - 35);
    const float deckY = static_cast<float>(area.height / 2 - 48);
    for (int k = 0; k < kSeatCount; ++k) {
        TZjhUser& seat = w_.Seat(k);
        if (seat.PlayState() != TZjhUser::PlayPlaying) continue;
        for (int j = 0; j < 3; ++j)
            seat.CardLayer(j)->PlaceAt({deckX, deckY, 0, 0});
    }
    w_.Wave().PlayStart();
    dealing_ = true;
    turnMovedDuringDeal_ = false;
    if (anim_.startDeal)
        anim_.startDeal();
    else
        DealFinished();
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
    TZjhCommon& c = w_.Common();
    if (c.FirstActor == kLocalSeat) {
        w_.FollowButton()->SetVisible(true);
        w_.LookButton()->SetVisible(true);
        w_.FoldButton()->SetVisible(true);
        CheckAffordability();
        ShowNextBet();
        TurnCountStep();
        if (onOwnTurn) onOwnTurn();
    }
    if (c.FirstActor >= 0 && c.FirstActor < kSeatCount)
        w_.Seat(c.FirstActor).StartCountdown(table_timing::kFirstTurnSeconds, true);
}

void TRoundFlow::BeginOwnTurn(TurnButtons buttons) {
    TZjhCommon& c = w_.Common();
    const bool offerCompare = c.BeginOwnTurn();
    ShowNextBet();
    w_.FollowButton()->SetVisible(true);
    w_.FoldButton()->SetVisible(true);
    w_.LookButton()->SetVisible(buttons == TurnButtons::AfterFold || !c.Looked);
    if (offerCompare) ShowCompareButtons();
    CheckAffordability();
    UpdateChipButtons();
    if (onOwnTurn) onOwnTurn();
}

void TRoundFlow::TurnCountStep() {
    TZjhCommon& c = w_.Common();
    if (c.TurnCount < TBetState::kCompareTurn) ++c.TurnCount;
    if (c.TurnCount == TBetState::kCompareTurn) ShowCompareButtons();
}

void TRoundFlow::ShowCompareButtons() {
    for (int k = 0; k < 5; ++k)
        w_.CompareButton(k)->SetVisible(w_.Seat(k).PlayState() == TZjhUser::PlayPlaying);
}

int TRoundFlow::PlayingSeats() const {
    int n = 0;
    for (int k = 0; k < kSeatCount; ++k)
        n += w_.Seat(k).PlayState() == TZjhUser::PlayPlaying ? 1 : 0;
    return n;
}

void TRoundFlow::CheckAffordability() {
    const TAffordability a = w_.Common().CheckAffordability(w_.Seat(kLocalSeat).Coins(), PlayingSeats());
    Apply(a.lowCoinsPopup, w_.LowCoinsPopup());
    Apply(a.foldOnlyPopup, w_.FoldOnlyPopup());
    Apply(a.compareOrFoldPopup, w_.CompareOrFoldPopup());
    Apply(a.followButton, w_.FollowButton());
    Apply(a.lookButton, w_.LookButton());
    if (a.compareButtons == TShowChange::Hide) HideCompareButtons();
    w_.LookButton()->SetEnabled(a.lookEnabled);
}

void TRoundFlow::UpdateChipButtons() {
    const TChipButtons b = w_.Common().ChipButtons(w_.Seat(kLocalSeat).Coins());
    w_.ChipDownButton()->SetEnabled(b.down);
    w_.ChipUpButton()->SetEnabled(b.up);
    w_.ChipMinButton()->SetEnabled(b.minimum);
    w_.ChipMaxButton()->SetEnabled(b.maximum);
}

void TRoundFlow::ShowBets() {
    const TZjhCommon& c = w_.Common();
    if (nextBetFollows_) w_.ChippingLabel()->SetCaption(QString::number(c.Chipping));
    if (potFollows_) w_.PotLabel()->SetCaption(QString::number(c.Pot));
    w_.StakeLabel()->SetCaption(QStringLiteral("您已投注：%1").arg(c.MyTotalBet));
    if (unitsFollow_) {
        w_.OpenUnitLabel()->SetCaption(QString::number(c.OpenBet));
        w_.BlindUnitLabel()->SetCaption(QString::number(c.BlindBet));
    }
    w_.OneBetMaxLabel()->SetCaption(QString::number(c.SingleMax));
    w_.PersonalMaxLabel()->SetCaption(QString::number(c.PersonalMax));
}

void TRoundFlow::ShowNextBet() {
    nextBetFollows_ = true;
    ShowBets();
}

void TRoundFlow::ShowTableUnits() {
    const TZjhCommon& c = w_.Common();
    unitsFollow_ = false;
    w_.OpenUnitLabel()->SetCaption(QString::number(c.TableParams[TBetState::OpenParam]));
    w_.BlindUnitLabel()->SetCaption(QString::number(c.TableParams[TBetState::BlindParam]));
}

void TRoundFlow::HidePopups() {
    w_.FoldOnlyPopup()->hide();
    w_.CompareOrFoldPopup()->hide();
    w_.LowCoinsPopup()->hide();
}

void TRoundFlow::HideCompareButtons() {
    for (int k = 0; k < 5; ++k)
        w_.CompareButton(k)->SetVisible(false);
}

void TRoundFlow::OnBetMade(const BetMade& r) {
    if (dealing_) turnMovedDuringDeal_ = true;
    TZjhCommon& c = w_.Common();
    c.ApplyBet(r.amount, r.looked, r.pot);
    potFollows_ = unitsFollow_ = true;
    ShowBets();

    const int b = ScreenSeatOf(r.bettor);
    TZjhUser& bettor = w_.Seat(b);
    if (anim_.throwChips) anim_.throwChips(b, r.amount);
    w_.Wave().PlayChips();
    bettor.ShowReadyMark(TZjhUser::ReadyMode::Follow);
    bettor.StartCountdown(0, false);
    bettor.SetCoins(r.bettorCoins);
    if (b == kLocalSeat) w_.MyRecord().coins = r.bettorCoins;

    PassTurn(r.next, TurnButtons::AfterFollow);
    w_.Wave().PlayGen();
}

void TRoundFlow::OnCardsSeen(const CardsSeen& r) {
    TZjhUser& seat = SeatOf(r.position);
    if (ScreenSeatOf(r.position) == kLocalSeat) {
        seat.SetCardValues(r.cards[0], r.cards[1], r.cards[2]);
        seat.ShowCards(TZjhUser::CardMode::FaceUp);
        w_.Common().LookOwnCards();
        ShowNextBet();
    } else {
        seat.SetMark(TZjhUser::MarkKind::Looked);
    }
    w_.Wave().PlayLook();
}

void TRoundFlow::OnCompareResult(const CompareResult& r) {
    if (dealing_) turnMovedDuringDeal_ = true;
    const int cs = ScreenSeatOf(r.challenger), ts = ScreenSeatOf(r.challenged);
    TZjhUser& challenger = w_.Seat(cs);
    TZjhUser& challenged = w_.Seat(ts);
    const bool challengerWon = r.winner == r.challenger;
    const bool mine = cs == kLocalSeat || ts == kLocalSeat;
    const bool iWon = (cs == kLocalSeat && challengerWon) || (ts == kLocalSeat && !challengerWon);
    QString lines[3];
    if (!mine) {
        const TZjhUser& winner = challengerWon ? challenger : challenged;
        const TZjhUser& loser = challengerWon ? challenged : challenger;
        lines[0] = QStringLiteral("恭喜玩家：%1").arg(Quoted(NameOf(winner)));
        lines[1] = QStringLiteral("在和玩家：%1").arg(Quoted(NameOf(loser)));
        lines[2] = QStringLiteral("的比牌中胜出！");
    } else {
        const TZjhUser& other = cs == kLocalSeat ? challenged : challenger;
        lines[0] = iWon ? QStringLiteral("恭喜您：") : QStringLiteral("您：");
        lines[1] = QStringLiteral("在和玩家：%1").arg(Quoted(NameOf(other)));
        lines[2] = iWon ? QStringLiteral("的比牌中胜出！") : QStringLiteral("的比牌中失败退出！");
    }
    for (int i = 0; i < 3; ++i) {
        w_.ResultLine(i)->SetCaption(lines[i]);
        w_.ResultLine(i)->SetVisible(true);
    }
    if (mine) {
        if (iWon)
            w_.Wave().PlayMiddleWin();
        else
            w_.Wave().PlayMiddleLost();
        (cs == kLocalSeat ? challenged : challenger).RevealAtEnd = true;
    }

    TZjhCommon& c = w_.Common();
    challenger.SetCoins(r.challengerCoins);
    if (cs == kLocalSeat) {
        w_.MyRecord().coins = r.challengerCoins;
        c.AddOwnStake(r.stake);
    }
    if (anim_.throwChips) anim_.throwChips(cs, r.stake);
    w_.Wave().PlayChips();
    c.Pot = r.pot;
    potFollows_ = true;
    ShowBets();

    TZjhUser& winner = challengerWon ? challenger : challenged;
    TZjhUser& loser = challengerWon ? challenged : challenger;
    winner.StartCountdown(0, false);
    PutOut(loser);
    PassTurn(r.next, TurnButtons::AfterFollow);
    w_.Wave().PlayKai();
}

void TRoundFlow::PutOut(TZjhUser& seat) {
    seat.SetMark(TZjhUser::MarkKind::Lost);
    seat.SetPlayState(TZjhUser::PlayOut);
    seat.ShowCards(TZjhUser::CardMode::Greyed);
    seat.StartCountdown(0, false);
}

void TRoundFlow::PassTurn(std::int32_t nextPosition, TurnButtons buttons) {
    const int next = ScreenSeatOf(nextPosition);
    if (next == kLocalSeat) BeginOwnTurn(buttons);
    w_.Seat(next).StartCountdown(table_timing::kTurnSeconds, true);
}

void TRoundFlow::OnPlayerFolded(const PlayerFolded& r) {
    if (dealing_) turnMovedDuringDeal_ = true;
    PutOut(SeatOf(r.position));
    PassTurn(r.next, TurnButtons::AfterFold);
    w_.Wave().PlayQi();
}

void TRoundFlow::OnRoundEnd(const RoundEnd& r) {
    // A round that ends while the cards are still flying must not hand the player a turn after it.
    if (dealing_ && anim_.stopDeal) anim_.stopDeal();
    dealing_ = false;
    turnMovedDuringDeal_ = false;
    running_ = false;
    sitsOut_ = {};
    w_.SitOutLabel()->SetVisible(false);
    // The player's own seat quit by force: the seat is gone with it.
    if (r.forcedExit != 0 && ScreenSeatOf(r.forcedExit) == kLocalSeat && w_.Seat(kLocalSeat).UserId() != 0) {
        if (onSeatLost) onSeatLost(LeaveReason::Left);
        return;
    }

    if (r.forcedExit == 0) {
        const int winner = ScreenSeatOf(r.winner);
        if (winner == kLocalSeat) {
            w_.Wave().PlayEndWin();
            w_.Seat(kLocalSeat).SetCoins(r.winnerCoins);
            w_.MyRecord().coins = r.winnerCoins;
        }
        if (anim_.gatherChips) anim_.gatherChips(winner);
        for (int k = 0; k < kSeatCount; ++k) {
            TZjhUser& seat = w_.Seat(k);
            if (seat.UserId() == 0) continue;
            // The position comes from the network: its remainder is taken non-negative.
            const auto slot = static_cast<std::size_t>((seat.ServerPosition() % 6 + 6) % 6);
            const auto& cards = r.cards[slot];
            seat.SetCardValues(cards[0], cards[1], cards[2]);
            if (seat.RevealAtEnd) seat.ShowCards(TZjhUser::CardMode::FaceUp);
        }
        for (int k = 0; k < kSeatCount; ++k)
            ResetSeatAfterRound(w_.Seat(k));
        w_.EndScreen().SetResult(r, [this](std::int32_t position) {
            if (position < 0) return QString();
            for (int k = 0; k < kSeatCount; ++k) {
                const TZjhUser& seat = w_.Seat(k);
                if (seat.UserId() != 0 && seat.ServerPosition() == position) return NameOf(seat);
            }
            return QString();
        });
        w_.EndScreen().ShowPanel(true);
    } else {
        if (anim_.gatherChips) anim_.gatherChips(kLocalSeat);
        TZjhUser& quitter = SeatOf(r.forcedExit);
        w_.ChatView().AppendHtml(NameOf(quitter).toHtmlEscaped() + QStringLiteral(" 强制退出！"));
        w_.RoomPanel().RemoveRecipient(static_cast<std::int32_t>(quitter.UserId()));
        ClearSeat(quitter);
        for (int k = 0; k < kSeatCount; ++k)
            ResetSeatAfterRound(w_.Seat(k));
    }

    w_.Seat(kLocalSeat).ShowCards(TZjhUser::CardMode::FaceUp);
    ShowBetweenRounds();
    const std::int64_t needed = kAntesToStay * w_.Common().TableParams[TBetState::Ante];
    if (w_.Seat(kLocalSeat).Coins() < needed && onTooFewCoins) onTooFewCoins();
}

void TRoundFlow::ResetTable() {
    if (dealing_ && anim_.stopDeal) anim_.stopDeal();
    dealing_ = false;
    turnMovedDuringDeal_ = false;
    running_ = false;
    sitsOut_ = {};
    if (anim_.gatherChips) anim_.gatherChips(kLocalSeat);
    for (int k = 0; k < kSeatCount; ++k) {
        TZjhUser& seat = w_.Seat(k);
        ClearSeat(seat);
        seat.RevealAtEnd = false;
        seat.StartCountdown(0, false);
    }
    for (int i = 0; i < 3; ++i)
        w_.ResultLine(i)->SetVisible(false);
    w_.EndScreen().ShowPanel(false);
    w_.SitOutLabel()->SetVisible(false);
    TZjhCommon& c = w_.Common();
    c.StartRound(-1);
    c.MyTotalBet = 0;
    // A cleared table shows the table's units, which the model now holds too.
    unitsFollow_ = true;
    ShowBetweenRounds();
}

void TRoundFlow::ShowBetweenRounds() {
    HidePopups();
    HideCompareButtons();
    // Between rounds no next bet and no pot show, whatever the model still holds.
    nextBetFollows_ = potFollows_ = false;
    w_.ChippingLabel()->SetCaption(QStringLiteral("0"));
    w_.PotLabel()->SetCaption(QString());
    ShowBets();
    w_.FollowButton()->SetVisible(false);
    w_.LookButton()->SetVisible(false);
    w_.FoldButton()->SetVisible(false);
    w_.ReadyButton()->SetVisible(true);
}

} // namespace zjh
