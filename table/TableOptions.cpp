/*
 * Reads both [Table] switches once, at construction; each defaults to on. A setter changes the
 * value in memory first and then writes both keys, so a failed save still leaves the new choice in
 * effect for this run and only returns false.
 */
#include "table/TableOptions.h"

#include "util/Logging.h"
#include "util/UserSettings.h"

#include <utility>

namespace zjh {

TableOptions::TableOptions(QString defaultsFile) : defaultsFile_(std::move(defaultsFile)) {
    const UserSettings settings(defaultsFile_);
    // Any stored value other than "0" counts as on.
    roundLog_ = settings.Read("Table", "RoundLog", "1") != "0";
    turnAlert_ = settings.Read("Table", "TurnAlert", "1") != "0";
}

bool TableOptions::SetRoundLog(bool on) {
    roundLog_ = on;
    return Save();
}

bool TableOptions::SetTurnAlert(bool on) {
    turnAlert_ = on;
    return Save();
}

bool TableOptions::Save() const {
    UserSettings settings(defaultsFile_);
    const bool saved =
        settings.Write("Table", {{"RoundLog", roundLog_ ? "1" : "0"}, {"TurnAlert", turnAlert_ ? "1" : "0"}});
    if (!saved) qCWarning(LogTable) << "the table's options could not be saved in" << UserSettingsFile();
    return saved;
}

} // namespace zjh
