#pragma once
// Runs the zjh-server and zjh-bot programs for the tests of their command lines.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zjh::server::test {

struct Finished {
    int Status = -1;
    std::string Output;
};

// Runs a program with the arguments (quoted for the shell) and collects stdout and stderr.
inline Finished RunProgram(const std::string& exe, const std::string& args) {
    Finished r;
    const std::string command = "'" + exe + "' " + args + " 2>&1 </dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p))
        r.Output.append(buffer.data(), n);
    const int status = ::pclose(p);
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline Finished RunServer(const std::string& args) {
    return RunProgram(ZJH_SERVER_EXE, args);
}

class TempFile final {
public:
    explicit TempFile(const std::string& name) {
        path_ = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
    }
    ~TempFile() {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path_ + suffix);
    }
    void Write(const std::string& bytes) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace zjh::server::test
