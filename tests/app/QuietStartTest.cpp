// The client's own runtime folder where the session gives none it can use, ALSA's errors kept off
// the terminal, and the environment that chooses Qt's cheaper paint path, all set before Qt starts.
#include "app/QuietStart.h"
#include "app/LeanPaintPath.h"

#include <alsa/asoundlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zjh {
namespace {

namespace fs = std::filesystem;

// Restores an environment variable as it was.
class SavedEnv final {
public:
    explicit SavedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~SavedEnv() {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> value_;
};

mode_t ModeOf(const std::string& path) {
    struct stat s {};
    return ::lstat(path.c_str(), &s) == 0 ? s.st_mode & 07777 : 0;
}

class RuntimeDir : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        fs::create_directories(tmp_);
    }
    void TearDown() override { fs::remove_all(tmp_); }

    // The folder the client makes for itself.
    std::string Private() const { return tmp_ + "/zjh-runtime-" + std::to_string(::geteuid()); }

    // A folder of the given mode under the test's temporary folder.
    std::string Folder(const std::string& name, mode_t mode) const {
        const std::string dir = tmp_ + "/" + name;
        fs::create_directory(dir);
        ::chmod(dir.c_str(), mode);
        return dir;
    }

    SavedEnv savedTmp_{"TMPDIR"};
    SavedEnv savedRuntime_{"XDG_RUNTIME_DIR"};
    const std::string tmp_ =
        (fs::temp_directory_path() / ("zjh-quiet-" + std::to_string(::getpid()))).string();
};

TEST_F(RuntimeDir, AUsableFolderIsKeptAsItIs) {
    const std::string given = Folder("given", 0700);
    ::setenv("XDG_RUNTIME_DIR", given.c_str(), 1);
    EXPECT_EQ(EnsureRuntimeDir(), given);
    EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), given.c_str());
    EXPECT_FALSE(fs::exists(Private()));
}

// Each of these would have Qt warn, or change the mode of a folder that is not the client's.
TEST_F(RuntimeDir, AnUnusableOrMissingFolderGivesWayToAPrivateOne) {
    const std::string open = Folder("open", 0755);
    const std::string file = tmp_ + "/file";
    std::ofstream(file) << "x";
    const std::string link = tmp_ + "/link";
    fs::create_directory_symlink(Folder("target", 0700), link);
    const std::optional<std::string> cases[] = {std::nullopt, "", open, file, link, tmp_ + "/missing"};
    for (const auto& given : cases) {
        if (given)
            ::setenv("XDG_RUNTIME_DIR", given->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        const std::string label = given ? "\"" + *given + "\"" : "unset";
        EXPECT_EQ(EnsureRuntimeDir(), Private()) << label;
        EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), Private().c_str()) << label;
        EXPECT_EQ(ModeOf(Private()), 0700u) << label;
        EXPECT_TRUE(RuntimeDirUsable(Private())) << label;
    }
    EXPECT_EQ(ModeOf(open), 0755u) << "someone else's folder is left as it was";
    EXPECT_FALSE(fs::exists(tmp_ + "/missing"));
}

TEST_F(RuntimeDir, ThePrivateFolderIsMadePrivateAgainOrReplaced) {
    ::unsetenv("XDG_RUNTIME_DIR");
    // Left open by an earlier run: still the client's own name, so it is closed again.
    Folder("zjh-runtime-" + std::to_string(::geteuid()), 0755);
    EXPECT_EQ(EnsureRuntimeDir(), Private());
    EXPECT_EQ(ModeOf(Private()), 0700u);

    // The name taken by something that is no folder: a fresh folder of a name of its own.
    fs::remove(Private());
    std::ofstream(Private()) << "x";
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string fresh = EnsureRuntimeDir();
    ASSERT_FALSE(fresh.empty());
    EXPECT_NE(fresh, Private());
    EXPECT_TRUE(RuntimeDirUsable(fresh));
    EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), fresh.c_str());
}

TEST_F(RuntimeDir, AFolderOfAnotherUserIsNotUsable) {
    const std::string theirs = Folder("theirs", 0700);
    if (::geteuid() != 0 || ::chown(theirs.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a folder away needs root";
    EXPECT_FALSE(RuntimeDirUsable(theirs));
    ::setenv("XDG_RUNTIME_DIR", theirs.c_str(), 1);
    EXPECT_EQ(EnsureRuntimeDir(), Private());
}

// ALSA's reports of a device that cannot be opened never reach the terminal; the one line the
// client prints instead comes at most once, and only where the machine has no sound card.
TEST(QuietSoundErrors, AlsaReportsBecomeAtMostOneLineOfOurs) {
    const SavedEnv savedLevel("ALSOFT_LOGLEVEL");
    const char* level = std::getenv("ALSOFT_LOGLEVEL");
    const std::string asked = level ? level : "0"; // a level asked for is left as it is
    QuietSoundErrors();
    int card = -1;
    const bool cardless = snd_card_next(&card) < 0 || card < 0;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        snd_pcm_t* pcm = nullptr;
        EXPECT_LT(snd_pcm_open(&pcm, "zjh_no_such_device", SND_PCM_STREAM_PLAYBACK, 0), 0);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    if (cardless)
        EXPECT_EQ(printed, kNoSoundDeviceLine);
    else
        EXPECT_EQ(printed, "");
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), asked.c_str());
}

// The cheaper paint path is a default: a value the player set stays, and ZJH_QT_DEFAULTS leaves Qt
// to itself.
TEST(LeanPaintPath, ChoosesTheCheaperPathUnlessThePlayerSaidOtherwise) {
    const SavedEnv shm("QT_XCB_NO_MITSHM"), glib("QT_NO_GLIB"), keep("ZJH_QT_DEFAULTS");
    const auto value = [](const char* name) {
        return std::string(std::getenv(name) ? std::getenv(name) : "(unset)");
    };

    ::unsetenv("QT_XCB_NO_MITSHM");
    ::unsetenv("QT_NO_GLIB");
    ::unsetenv("ZJH_QT_DEFAULTS");
    PreferLeanPaintPath();
    EXPECT_EQ(value("QT_XCB_NO_MITSHM"), "1");
    EXPECT_EQ(value("QT_NO_GLIB"), "1");

    ::setenv("QT_NO_GLIB", "0", 1);
    PreferLeanPaintPath();
    EXPECT_EQ(value("QT_NO_GLIB"), "0");

    ::unsetenv("QT_XCB_NO_MITSHM");
    ::unsetenv("QT_NO_GLIB");
    ::setenv("ZJH_QT_DEFAULTS", "1", 1);
    PreferLeanPaintPath();
    EXPECT_EQ(value("QT_XCB_NO_MITSHM"), "(unset)");
    EXPECT_EQ(value("QT_NO_GLIB"), "(unset)");
}

} // namespace
} // namespace zjh
