#pragma once
// The real zjh-bot as a child process for whole-program tests, its output kept in a private file.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zjh::e2e {

class BotProcess final {
public:
    BotProcess();
    // A bot still running is killed.
    ~BotProcess();
    BotProcess(const BotProcess&) = delete;
    BotProcess& operator=(const BotProcess&) = delete;

    // Starts zjh-bot with these arguments; false when it could not be started.
    bool Start(const std::vector<std::string>& args);
    // SIGTERM and wait: the exit status, or -1 when it did not exit by itself.
    int Stop();
    // Standard output and error together.
    std::string Log() const;

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

} // namespace zjh::e2e
