#pragma once
// The round in words, in the table chat: one short line for every action (who followed or raised to
// what, who looked, who compared with whom and who won, who folded) while the player's round log
// option is on, and always the round's result: who won, with which hand when the table saw it. The
// lines go into the table's chat view, which keeps itself short as it does for talk.
//
// Each handler runs before the round flow applies the record, so that it still sees the bet units
// the record changes; the round's end runs after the hands' names were set.
#include "net/uZjhProtocol.h"

#include <QString>

namespace zjh {

struct TableView;
class TableOptions;
class THandNames;

class TRoundLog final {
public:
    // Everything must outlive the log.
    TRoundLog(TableView& view, const TableOptions& options, const THandNames& names);

    void OnRoundStart(const RoundStart& r);
    void OnBetMade(const BetMade& r);
    void OnCardsSeen(const CardsSeen& r);
    void OnCompareResult(const CompareResult& r);
    void OnPlayerFolded(const PlayerFolded& r);
    void OnRoundEnd(const RoundEnd& r);

private:
    // The player at `position` as the line shows them: the seat's name, escaped; "您" for the
    // player.
    QString Who(std::int32_t position) const;
    QString WhoAt(int seat) const;
    // An action line, only while the option is on.
    void Action(const QString& text);
    void Result(const QString& text);

    TableView& v_;
    const TableOptions& options_;
    const THandNames& names_;
};

} // namespace zjh
