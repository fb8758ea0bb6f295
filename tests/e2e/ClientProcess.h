#pragma once
// The real zjh-client as a child process in a folder of its own: a copy of the program beside the
// smallest data files it needs, so that a test can take any of them away.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zjh::e2e {

class ClientProcess final {
public:
    ClientProcess();
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // The executable folder the copy runs in.
    const std::filesystem::path& Folder() const { return dir_; }

    // Starts the client with these arguments under the offscreen platform.
    void Start(const std::vector<std::string>& args);
    void Signal(int signal);
    // The exit status, or nothing when the client is still running after `wait`.
    std::optional<int> Wait(std::chrono::milliseconds wait);
    // What the client wrote on stderr so far.
    std::string Errors() const;

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

} // namespace zjh::e2e
