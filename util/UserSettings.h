#pragma once
// This user's own settings, kept apart from the installation: one INI file in a folder of the
// game's own under the XDG configuration folder ($XDG_CONFIG_HOME/zjh/client.ini, or
// ~/.config/zjh/client.ini). A value the user's file lacks comes from the installation's file of
// defaults, then from the built-in value. Nothing is ever written into the installation.
#include "util/TsIni.h"

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zjh {

// $XDG_CONFIG_HOME/zjh when that variable holds an absolute path, else ~/.config/zjh; empty when
// there is no home folder either.
QString UserSettingsDir();
// UserSettingsDir() + "/client.ini", or empty.
QString UserSettingsFile();

class UserSettings final {
public:
    // Files larger than this are not ours: they read as empty and are never overwritten.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    // Reads both files now; a missing, unreadable or oversized file reads as empty.
    explicit UserSettings(const QString& defaultsFile, QString userFile = UserSettingsFile());

    // The user's value, else the installation's, else `fallback`. An empty value counts as none.
    std::string Read(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The installation's value alone, for what a user's file must never hold.
    std::string ReadDefault(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool UserHasSection(std::string_view section) const { return user_.SectionExists(section); }

    using Values = std::vector<std::pair<std::string, std::string>>;
    // Replaces `section` of the user's file with `values`, keeping every other line of the file,
    // and reads the result from then on. Makes the folder, private to the user, when it is missing.
    // False when nothing was written: no home folder, no permission, or a file too large to be ours.
    // Line breaks in a key or value are dropped: one value never becomes several lines.
    bool Write(std::string_view section, const Values& values);

private:
    TsIni defaults_;
    TsIni user_;
    QString userFile_;
};

} // namespace zjh
