/*
 * Puts a user's INI file over an installation's defaults; both are loaded into TsIni readers at
 * construction and read through them. Write rebuilds the user file from its old bytes with one
 * section replaced. It saves the file through QSaveFile, which replaces it only on commit, then
 * reloads user_ from the same text so that later reads see the new values.
 */
#include "util/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cctype>
#include <optional>

namespace zjh {
namespace {

constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The file's bytes, or nothing when it is missing, unreadable or too large to be ours.
std::optional<QByteArray> readSmall(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reading one byte past the limit tells an oversized file apart from one exactly at the limit.
    const QByteArray bytes = f.read(UserSettings::kMaxFileBytes + 1);
    if (bytes.size() > UserSettings::kMaxFileBytes) return std::nullopt;
    return bytes;
}

// Zero bytes are dropped as well, because LoadFromStream would cut the whole text at the first
// one.
std::string oneLine(std::string_view text) {
    std::string s;
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != '\0') s += c;
    return s;
}

bool isHeaderOf(std::string_view line, std::string_view section) {
    line = TrimBlanks(line);
    if (line.size() != section.size() + 2 || line.front() != '[' || line.back() != ']') return false;
    for (std::size_t i = 0; i < section.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i + 1])) !=
            std::tolower(static_cast<unsigned char>(section[i])))
            return false;
    return true;
}

bool isHeader(std::string_view line) {
    line = TrimBlanks(line);
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Folders the XDG rules say to make are private to the user.
bool makePrivateFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    return QDir().mkdir(path, kPrivateFolder);
}

} // namespace

QString UserSettingsDir() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules require, and HOME is used instead.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg) + "/zjh";
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
    return QDir::cleanPath(home) + "/.config/zjh";
}

QString UserSettingsFile() {
    const QString dir = UserSettingsDir();
    return dir.isEmpty() ? QString() : dir + "/client.ini";
}

UserSettings::UserSettings(const QString& defaultsFile, QString userFile) : userFile_(std::move(userFile)) {
    if (const auto bytes = readSmall(defaultsFile)) defaults_.LoadFromStream(bytes->toStdString());
    if (const auto bytes = readSmall(userFile_)) user_.LoadFromStream(bytes->toStdString());
}

std::string UserSettings::Read(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    // The defaults lookup runs first and becomes the user lookup's default, so an empty or missing
    // user value falls through to it.
    return user_.ReadString(section, key, defaults_.ReadString(section, key, fallback));
}

std::string UserSettings::ReadDefault(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    return defaults_.ReadString(section, key, fallback);
}

bool UserSettings::Write(std::string_view section, const Values& values) {
    if (userFile_.isEmpty()) return false;
    QByteArray old;
    if (QFile::exists(userFile_)) {
        const auto bytes = readSmall(userFile_);
        // A file that exists but cannot be read, or is over the limit, is left untouched.
        if (!bytes) return false; // not ours to overwrite
        old = *bytes;
    }

    // Every line of the file but the section's own, then the section anew at the end.
    std::string text;
    bool inSection = false;
    for (const std::string_view line : SplitLines(std::string_view(old.constData(), old.size()))) {
        // Each header decides whether the lines after it are dropped, so every copy of the section
        // is removed, not only the first. Lines are copied untrimmed, each now ending in LF.
        if (isHeader(line)) inSection = isHeaderOf(line, section);
        if (!inSection) text.append(line).append("\n");
    }
    text.append("[").append(oneLine(section)).append("]\n");
    for (const auto& [key, value] : values)
        text.append(oneLine(key)).append("=").append(oneLine(value)).append("\n");

    const QString dir = QFileInfo(userFile_).absolutePath();
    // The parent folder, such as ~/.config, is made first, because mkdir makes only one level;
    // each folder gets owner-only permissions when it is created.
    if (!makePrivateFolder(QFileInfo(dir).absolutePath()) || !makePrivateFolder(dir)) return false;
    QSaveFile file(userFile_);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return false;
    if (!file.commit()) return false;
    // Reloading from the written text keeps reads in step with the file without reading it again.
    user_.LoadFromStream(text);
    return true;
}

} // namespace zjh
