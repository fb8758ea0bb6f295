/*
 * Runs the bot executable as a child process with its standard output and error appended to one
 * log in a temporary folder owned by the object. Start spawns at most one child, Stop sends
 * SIGTERM and reaps it, and the destructor kills and reaps any child still running before removing
 * the folder.
 */
#include "BotProcess.h"

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zjh::e2e {

BotProcess::BotProcess() {
    // The process id and the object's address keep folders apart across test processes and between
    // objects alive at once.
    dir_ = std::filesystem::temp_directory_path() / ("zjh-e2e-bot-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
}

BotProcess::~BotProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

bool BotProcess::Start(const std::vector<std::string>& args) {
    if (pid_ > 0) return false;
    const auto log = dir_ / "bot.log";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Standard error is duplicated onto the log descriptor, so both streams share the file.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::string exe = ZJH_BOT_EXE;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{exe.data()};
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // A failed spawn leaves pid_ at -1, so Start may be tried again and the destructor kills
    // nothing.
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid_ > 0;
}

int BotProcess::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BotProcess::Log() const {
    std::ifstream in(dir_ / "bot.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace zjh::e2e
