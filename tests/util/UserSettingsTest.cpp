/*
 * Tests where the user's settings file lives and how UserSettings layers it over others.
 * UserSettingsDir follows XDG_CONFIG_HOME and HOME, and UserSettings reads a key from the user's
 * file, then the installation's file, then the caller's default. Writes go only to the user's
 * file. Each fixture test starts with an installation Login.ini in a temporary folder, and the
 * user's folder under config/zjh is made only where a test needs it.
 */
#include "util/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// Sets environment variables for one test and puts back what was there.
class ScopedEnv {
public:
    // A null QByteArray unsets the variable while an empty one sets it to empty. The old value and
    // whether it was set are read before the change, so the destructor can restore either state.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    // Only the pointer is kept, so the name's text must outlive the object.
    const char* name_;
    QByteArray old_;
    bool had_;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE returns from this void helper only; the failure is recorded and the calling test
    // goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(UserSettingsDirTest, FollowsTheXdgRules) {
    struct Case {
        QByteArray xdg, home;
        QString dir;
    };
    // An absolute XDG_CONFIG_HOME is used with any trailing slash dropped. An empty, unset or
    // relative one falls back to HOME/.config, and with no absolute HOME there is no folder, so
    // the file path is empty too.
    const Case cases[] = {
        {"/cfg", "/home/p", "/cfg/zjh"},
        {"/cfg/", "/home/p", "/cfg/zjh"},
        {"", "/home/p", "/home/p/.config/zjh"},
        {QByteArray(), "/home/p", "/home/p/.config/zjh"},
        {"relative/cfg", "/home/p", "/home/p/.config/zjh"}, // a relative path is not to be used
        {QByteArray(), QByteArray(), ""},
        {QByteArray(), "not/absolute", ""},
    };
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserSettingsDir(), c.dir) << c.xdg.constData() << " " << c.home.constData();
        EXPECT_EQ(UserSettingsFile(), c.dir.isEmpty() ? QString() : c.dir + "/client.ini");
    }
}

class UserSettingsTest : public ::testing::Test {
protected:
    UserSettingsTest() {
        writeAll(Defaults(), "; the installation's\n[Login]\nServer=10.0.0.1\nPort=41101\nPassword=\n");
    }
    QString Defaults() const { return dir.filePath("install/Login.ini"); }
    QString User() const { return dir.filePath("config/zjh/client.ini"); }

    QTemporaryDir dir;
    // Members are set up after dir and before the constructor body runs, so the install folder
    // exists by the time the constructor writes Login.ini.
    bool made = QDir(dir.path()).mkpath("install");
};

TEST_F(UserSettingsTest, TheUsersValueWinsThenTheInstallationsThenTheBuiltIn) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/zjh"));
    // The user's section and keys match the installation's without regard to case, and the empty
    // Port here must fall through to the installation's 41101.
    writeAll(User(), "[login]\nserver=192.168.1.10\nPort=\n");
    const UserSettings settings(Defaults(), User());
    EXPECT_EQ(settings.Read("Login", "Server", "x"), "192.168.1.10");
    EXPECT_EQ(settings.Read("Login", "Port", "x"), "41101") << "an empty value counts as none";
    EXPECT_EQ(settings.Read("Login", "UserId", "1001"), "1001");
    EXPECT_EQ(settings.ReadDefault("Login", "Server", "x"), "10.0.0.1");
    EXPECT_FALSE(settings.UserHasSection("Sound"));
}

TEST_F(UserSettingsTest, WritingMakesAPrivateFolderAndNeverTouchesTheInstallation) {
    const QByteArray installed = readAll(Defaults());
    UserSettings settings(Defaults(), User());
    ASSERT_TRUE(settings.Write("Login", {{"Server", "192.168.1.10"}, {"Port", "41102"}}));
    EXPECT_EQ(settings.Read("Login", "Port", ""), "41102") << "what was written reads back at once";
    EXPECT_EQ(readAll(Defaults()), installed);
    // Write made both folders itself, and each must be open to its owner only.
    for (const char* folder : {"config", "config/zjh"}) {
        const QFile::Permissions p = QFileInfo(dir.filePath(folder)).permissions();
        EXPECT_TRUE(p.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) << folder;
        EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
            << folder;
    }
    const UserSettings again(Defaults(), User());
    EXPECT_EQ(again.Read("Login", "Server", ""), "192.168.1.10");
}

TEST_F(UserSettingsTest, RewritingASectionKeepsEveryOtherLine) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/zjh"));
    writeAll(User(), "; mine\n[Sound]\nOn=0\n[LOGIN]\nServer=1.2.3.4\nUserId=7\n[Other]\nKey=v\n");
    UserSettings settings(Defaults(), User());
    ASSERT_TRUE(settings.Write("Login", {{"Server", "5.6.7.8"}}));
    // The old [LOGIN] section is removed from its place, and a new [Login] holding only the
    // written keys is added at the end. Comments and other sections keep their order.
    EXPECT_EQ(readAll(User()), "; mine\n[Sound]\nOn=0\n[Other]\nKey=v\n[Login]\nServer=5.6.7.8\n");
    EXPECT_EQ(settings.Read("Login", "UserId", "none"), "none") << "the old section is gone whole";
}

TEST_F(UserSettingsTest, ALineBreakInAValueNeverBecomesAKeyOfItsOwn) {
    UserSettings settings(Defaults(), User());
    // The line break is dropped from the value rather than kept, so the text after it joins the
    // Server value.
    ASSERT_TRUE(settings.Write("Login", {{"Server", "1.2.3.4\nPassword=secret"}}));
    const UserSettings again(Defaults(), User());
    EXPECT_EQ(again.Read("Login", "Password", "none"), "none");
    EXPECT_EQ(again.Read("Login", "Server", ""), "1.2.3.4Password=secret");
}

TEST_F(UserSettingsTest, AFileTooLargeToBeOursIsNeitherReadNorOverwritten) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/zjh"));
    // The padding alone is kMaxFileBytes long, so the file exceeds that by its two leading lines.
    const QByteArray big = "[Login]\nServer=9.9.9.9\n" + QByteArray(UserSettings::kMaxFileBytes, ';');
    writeAll(User(), big);
    UserSettings settings(Defaults(), User());
    EXPECT_EQ(settings.Read("Login", "Server", ""), "10.0.0.1");
    EXPECT_FALSE(settings.Write("Login", {{"Server", "5.6.7.8"}}));
    EXPECT_EQ(readAll(User()), big);
}

TEST_F(UserSettingsTest, NoPlaceToWriteIsSaidAndChangesNothing) {
    UserSettings nowhere(Defaults(), QString());
    EXPECT_FALSE(nowhere.Write("Login", {{"Server", "5.6.7.8"}}));
    // A folder whose parent does not exist is not made: the XDG folder itself must be there.
    UserSettings deep(Defaults(), dir.filePath("missing/parent/zjh/client.ini"));
    EXPECT_FALSE(deep.Write("Login", {{"Server", "5.6.7.8"}}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

} // namespace
} // namespace zjh
