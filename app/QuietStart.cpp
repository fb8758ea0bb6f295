#include "app/QuietStart.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zjh {
namespace {

std::atomic<bool> cardless{false};
std::atomic<bool> told{false};

// ALSA reports each failed step of opening a device here. OpenAL asks ALSA only when no sound
// server took the output, so on a machine without a card the first report means there is no sound
// at all; anywhere else the reports are the chatter of ALSA's plug-ins and say nothing to the player.
void onAlsaError(const char*, int, const char*, int, const char*, ...) {
    if (cardless.load() && !told.exchange(true)) std::fputs(kNoSoundDeviceLine, stderr);
}

// A folder of this user's whose mode is 0700 from now on; false when the name is someone else's
// or not a folder.
bool ownPrivateDir(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat s {};
    if (::lstat(dir.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::geteuid()) return false;
    // Made under a strict umask, or left by an earlier run with other bits: the name is ours.
    return (s.st_mode & 07777) == 0700 || ::chmod(dir.c_str(), 0700) == 0;
}

} // namespace

bool RuntimeDirUsable(const std::string& dir) {
    struct stat s {};
    if (dir.empty() || ::lstat(dir.c_str(), &s) != 0) return false;
    return S_ISDIR(s.st_mode) && s.st_uid == ::geteuid() && (s.st_mode & 07777) == 0700;
}

std::string EnsureRuntimeDir() {
    if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && RuntimeDirUsable(given)) return given;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp ? tmp : "/tmp";
    // One folder per user, kept from run to run; a name someone else holds gives way to a fresh one.
    std::string dir = base + "/zjh-runtime-" + std::to_string(::geteuid());
    if (!ownPrivateDir(dir)) {
        std::vector<char> name(dir.begin(), dir.end());
        for (const char c : std::string_view("-XXXXXX\0", 8))
            name.push_back(c);
        if (!::mkdtemp(name.data())) return {};
        dir = name.data();
    }
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    return dir;
}

void QuietSoundErrors() {
    snd_lib_error_set_handler(onAlsaError);
    int card = -1;
    cardless = snd_card_next(&card) < 0 || card < 0;
    // OpenAL's own log says the same failures again. Someone who asks for it still gets it.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void QuietStart() {
    EnsureRuntimeDir();
    QuietSoundErrors();
}

} // namespace zjh
