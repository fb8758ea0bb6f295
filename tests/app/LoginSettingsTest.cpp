/*
 * Tests how the login form chooses its starting values from two files: the installation's
 * Login.ini, which the fixture writes into a temporary folder, and the user's settings file, which
 * the fixture deletes before and after each test. The first test saves an accepted login with
 * SaveLoginChoice and expects a new form to show it, leaving the password and the installation's
 * file untouched. The second test writes a damaged user's file and expects every key it cannot
 * read to come from the installation.
 */
#include "app/TFrmLoginForm.h"
#include "platform/net/IsNetFunc.h"
#include "util/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// The installation's defaults in a folder of their own; the user's settings in the run's own
// XDG folder, emptied for each test.
class LoginSettingsTest : public ::testing::Test {
protected:
    LoginSettingsTest() {
        // Deleting the user's file first means the only values in play are the ones written below,
        // even if an earlier run saved a login.
        QFile::remove(UserSettingsFile());
        QFile f(Defaults());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Login]\nServer=127.0.0.1\nPort=41101\nUserId=1001\nPosition=6\nPassword=\n");
    }
    ~LoginSettingsTest() override { QFile::remove(UserSettingsFile()); }
    QString Defaults() const { return install.filePath("Login.ini"); }

    // Each fixture gets a new folder that is removed when the fixture is destroyed, so no test
    // sees another test's defaults.
    QTemporaryDir install;
};

TEST_F(LoginSettingsTest, AnAcceptedLoginComesBackAtTheNextStartWithoutItsPassword) {
    {
        // With no user's file present, the form can only have taken these values from the
        // installation.
        const TFrmLoginForm first(Defaults());
        EXPECT_EQ(first.E_IP->text(), "127.0.0.1");
        EXPECT_EQ(first.E_UserId->text(), "1001");
    }
    LoginChoice choice;
    choice.serverAddress = *IsNetFunc::ParseAddress("192.168.1.10");
    choice.serverPort = 41200;
    choice.userId = 2001;
    choice.position = 13;
    choice.password = "s3cret";
    ASSERT_TRUE(SaveLoginChoice(Defaults(), choice));

    const TFrmLoginForm next(Defaults());
    EXPECT_EQ(next.E_IP->text(), "192.168.1.10");
    EXPECT_EQ(next.E_Port->text(), "41200");
    EXPECT_EQ(next.E_UserId->text(), "2001");
    EXPECT_EQ(next.E_Pos->text(), "13");
    EXPECT_EQ(next.E_Password->text(), "");

    QFile user(UserSettingsFile());
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    const QByteArray saved = user.readAll();
    EXPECT_FALSE(saved.contains("s3cret"));
    // Lowercasing first means the key name is absent in any letter case, not just its value.
    EXPECT_FALSE(saved.toLower().contains("password"));
    QFile installed(Defaults());
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(installed.readAll().contains("Server=127.0.0.1")) << "the installation stays as it was";
}

TEST_F(LoginSettingsTest, ADamagedUsersFileFallsBackToTheInstallationPerKey) {
    // Run alone, no earlier test has made the user's folder yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(UserSettingsFile()).path()));
    QFile user(UserSettingsFile());
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    // Only UserId=4242 is a well-formed key under [Login]. The bare Port line and the control-byte
    // key are unreadable, so Port and Server must come from the installation.
    user.write("garbage\n[Login]\nPort\n\x01\x02=\nUserId=4242\n");
    user.close();
    const TFrmLoginForm form(Defaults());
    EXPECT_EQ(form.E_UserId->text(), "4242");
    EXPECT_EQ(form.E_Port->text(), "41101");
    EXPECT_EQ(form.E_IP->text(), "127.0.0.1");
}

} // namespace
} // namespace zjh
