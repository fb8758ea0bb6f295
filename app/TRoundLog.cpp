/*
 * Turns the round's records into coloured HTML lines in the table's chat view. Action lines are
 * added only while the round log option is on, while the result line is always added. Who turns a
 * protocol position into a display seat through ScreenSeat and the player's own position, and
 * WhoAt then names that seat. The hands' names come from THandNames, looked up by display seat.
 */
#include "app/TRoundLog.h"

#include "app/THandNames.h"
#include "app/TableView.h"
#include "room/TEwebView.h"
#include "table/TZjhCommon.h"
#include "table/TZjhUser.h"
#include "table/TableOptions.h"
#include "util/Gbk.h"

namespace zjh {
namespace {

// The log is quieter than talk; the result stands out.
const QString kActionColour = QStringLiteral("#8c96a0");
const QString kResultColour = QStringLiteral("#d89a2a");

QString coloured(const QString& colour, const QString& html) {
    return QStringLiteral("<font color=\"%1\">%2</font>").arg(colour, html);
}

} // namespace

TRoundLog::TRoundLog(TableView& view, const TableOptions& options, const THandNames& names)
    : v_(view), options_(options), names_(names) {}

QString TRoundLog::Who(std::int32_t position) const {
    return WhoAt(ScreenSeat(position, v_.myPosition));
}

QString TRoundLog::WhoAt(int k) const {
    // The player's own seat is named by the fixed word. A seat with no name is named by its number
    // counted from one: seat 2 shows as "3号座". Any other name is escaped, because it goes into
    // HTML.
    if (k == kLocalSeat) return QStringLiteral("您");
    const QString name = fromGbk(v_.Seat(k).GetName());
    return name.isEmpty() ? QStringLiteral("%1号座").arg(k + 1) : name.toHtmlEscaped();
}

void TRoundLog::Action(const QString& text) {
    if (options_.RoundLog()) v_.chatView->AppendHtml(coloured(kActionColour, text));
}

void TRoundLog::Result(const QString& text) {
    v_.chatView->AppendHtml(coloured(kResultColour, text));
}

void TRoundLog::OnRoundStart(const RoundStart&) {
    Action(QStringLiteral("—— 新一局 ——"));
}

void TRoundLog::OnBetMade(const BetMade& r) {
    const TZjhCommon& c = *v_.common;
    // A bet above the unit the bettor had to match raises it.
    const std::int64_t unit = r.looked ? c.OpenBet : c.BlindBet;
    const QString what = r.amount > unit ? QStringLiteral("加注到") : QStringLiteral("跟注");
    Action(QStringLiteral("%1 %2 %3").arg(Who(r.bettor), what).arg(r.amount));
}

void TRoundLog::OnCardsSeen(const CardsSeen& r) {
    Action(QStringLiteral("%1 看牌").arg(Who(r.position)));
}

void TRoundLog::OnCompareResult(const CompareResult& r) {
    QString line =
        QStringLiteral("%1 和 %2 比牌，%3 胜").arg(Who(r.challenger), Who(r.challenged), Who(r.winner));
    // The player who has looked knows what stood in the comparison.
    const bool mine = ScreenSeat(r.challenger, v_.myPosition) == kLocalSeat ||
                      ScreenSeat(r.challenged, v_.myPosition) == kLocalSeat;
    const QString own = names_.NameAt(kLocalSeat);
    if (mine && !own.isEmpty()) line += QStringLiteral("（您的牌：%1）").arg(own);
    Action(line);
}

void TRoundLog::OnPlayerFolded(const PlayerFolded& r) {
    Action(QStringLiteral("%1 弃牌").arg(Who(r.position)));
}

void TRoundLog::OnRoundEnd(const RoundEnd& r) {
    // A forced exit ends the round without any result line.
    if (r.forcedExit != 0) return;
    const int winnerSeat = ScreenSeat(r.winner, v_.myPosition);
    std::int64_t won = 0;
    // The last matching row wins; with no row for the winner, won stays 0 and no amount is shown.
    for (const auto& row : r.rows)
        if (row.position == r.winner) won = row.score;
    const QString hand = names_.NameAt(winnerSeat);
    QString line = QStringLiteral("本局 %1 胜").arg(Who(r.winner));
    if (!hand.isEmpty()) line += QStringLiteral("，%1").arg(hand);
    if (won > 0) line += QStringLiteral("，赢得 %1").arg(won);
    // The other hands that lie open: what the winner's beat.
    for (int k = 0; k < kSeatCount; ++k) {
        const QString other = names_.NameAt(k);
        if (k != winnerSeat && !other.isEmpty()) line += QStringLiteral("；%1：%2").arg(WhoAt(k), other);
    }
    Result(line);
}

} // namespace zjh
