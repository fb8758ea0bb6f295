/*
 * Stands between the game link and the table. Its LinkWatch waits for any datagram after each
 * heartbeat; when none comes, OnDown shows the label and Probe logs in again. While the line is
 * down, Admits filters the records. Answered turns the next login reply into Fresh, Rebuild or
 * SeatGone and ends the down state. Stop resets all of this.
 */
#include "app/TableComeback.h"

#include "app/AppTimings.h"
#include "app/TableView.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"
#include "sprite/TD2_Types.h"
#include "table/TZjhCommon.h"
#include "util/Logging.h"

#include <QColor>

namespace zjh {

TableComeback::TableComeback(TableView& view, std::function<std::uint64_t()> arrivals,
                             std::function<void()> probe)
    : v_(view), watch_(std::move(arrivals), {app_timing::kLinkQuietWait, app_timing::kComebackRetry}),
      probe_(std::move(probe)) {
    // The label is made once, hidden, and only placed when shown, because the table area may have
    // changed since.
    label_ = v_.manager->Layers().Add<TD2_Lable>();
    label_->SetName("LblLinkDown");
    label_->SetFontSize(12);
    label_->SetFontColor(Qt::yellow);
    label_->SetAlignment(kAlignCenter);
    label_->SetCaption(QStringLiteral("网络中断，正在重新连接…"));
    label_->SetVisible(false);
    watch_.OnDown = [this] {
        qCInfo(LogApp) << "nothing from the game server since the last heartbeat: logging in again";
        // A NoSession remembered from an earlier outage must not turn this one into SeatGone.
        seatGone_ = false;
        ShowLabel(true);
    };
    watch_.Probe = [this] {
        if (probe_) probe_();
    };
}

void TableComeback::HeartbeatSent() {
    watch_.HeartbeatSent();
}

bool TableComeback::Admits(wire::ByteView record) {
    const auto code = gameCode(record);
    if (!watch_.Down()) {
        // Only while the line is up and a rebuild is running do the player's own bets add to the
        // stake; ActionSent ends this.
        if (rebuilding_ && code == static_cast<std::int32_t>(GameCode::BetMade))
            if (const auto bet = decode<BetMade>(record); bet && bet->bettor == v_.myPosition)
                v_.common->AddOwnStake(bet->amount);
        return true;
    }
    if (code == static_cast<std::int32_t>(GameCode::LoginReply)) return true;
    // A NoSession leave is only remembered here and is still dropped, like every other record but
    // the login reply.
    if (code == static_cast<std::int32_t>(GameCode::PlayerLeft))
        if (const auto left = decode<PlayerLeft>(record); left && left->reason == LeaveReason::NoSession)
            seatGone_ = true;
    return false;
}

TableComeback::Answer TableComeback::Answered(const LoginReply& r) {
    if (!watch_.Down()) return Answer::Fresh;
    // The watch and the label are reset before the result is checked, so even a refused login ends
    // the down state.
    watch_.Back();
    ShowLabel(false);
    if (r.result != 0) return Answer::Fresh;
    if (seatGone_) return Answer::SeatGone;
    // Twice the retry interval, so that an answer to the probe sent one retry earlier can still be
    // recognised as a repeat.
    repeatsUntil_.setRemainingTime(2 * app_timing::kComebackRetry);
    rebuilding_ = true;
    return Answer::Rebuild;
}

bool TableComeback::Repeats(const LoginReply& r, std::int32_t tableKey) const {
    return !repeatsUntil_.hasExpired() && r.result == 0 && r.tableKey == tableKey;
}

void TableComeback::Stop() {
    watch_.Stop();
    rebuilding_ = false;
    ShowLabel(false);
    seatGone_ = false;
}

void TableComeback::ShowLabel(bool shown) {
    if (shown) {
        // Over the middle of the table, above where the pot and the sit-out notice go.
        const float middle = static_cast<float>(v_.area.width / 2);
        const float top = static_cast<float>(v_.area.height / 2 - 60);
        // A 320 by 20 box centred horizontally, 60 above the middle: an 800 x 600 area gives {240,
        // 240, 560, 260}.
        label_->PlaceAt({middle - 160, top, middle + 160, top + 20});
    }
    label_->SetVisible(shown);
}

} // namespace zjh
