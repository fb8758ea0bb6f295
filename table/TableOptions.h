#pragma once
// The player's choices for the table beyond its sounds, kept between runs in section [Table] of
// the user's own settings (defaults in the installation's <config>/Global.ini):
//   RoundLog=1   a short line in the table chat for every action of a round
//   TurnAlert=1  a window behind others asks for attention when the player's turn begins
#include <QString>

namespace zjh {

class TableOptions final {
public:
    // Reads the choices now. `defaultsFile`: the installation's Global.ini.
    explicit TableOptions(QString defaultsFile);

    bool RoundLog() const { return roundLog_; }
    bool TurnAlert() const { return turnAlert_; }
    // Each applies at once and is kept for later runs; false when it could not be kept.
    bool SetRoundLog(bool on);
    bool SetTurnAlert(bool on);

private:
    bool Save() const;

    QString defaultsFile_;
    bool roundLog_ = true;
    bool turnAlert_ = true;
};

} // namespace zjh
