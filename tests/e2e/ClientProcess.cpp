/*
 * Runs the client as a forked child inside a fresh temporary folder, holding a copy of the
 * executable and minimal data files: three ini files with only a "[Form]" section and a white
 * bitmap. Start redirects the child's stderr to a file in that folder, and Errors reads that file
 * back. Wait reaps the child and clears the pid. The destructor kills any child not yet reaped,
 * then deletes the folder.
 */
#include "ClientProcess.h"

#include <QImage>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zjh::e2e {
namespace {

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

ClientProcess::ClientProcess() {
    char pattern[] = "/tmp/zjh-client-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    dir_ = ::mkdtemp(pattern);
    std::filesystem::copy_file(ZJH_CLIENT_EXE, dir_ / "zjh-client");
    write(dir_ / "zjh/skin/form_main.ini", "[Form]\n");
    write(dir_ / "tvskin/rv_form.ini", "[Form]\n");
    write(dir_ / "tvskin/rv_video.ini", "[Form]\n");
    QImage cards(994, 384, QImage::Format_RGB32);
    cards.fill(Qt::white);
    cards.save(QString::fromStdString((dir_ / "zjh/skin/poker.bmp").string()), "BMP");
}

ClientProcess::~ClientProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ClientProcess::Start(const std::vector<std::string>& args) {
    const std::string exe = (dir_ / "zjh-client").string();
    const std::string errors = (dir_ / "stderr.txt").string();
    // The parent returns here with the child's pid, or -1 if fork failed; only the child goes on.
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
}

void ClientProcess::Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

std::optional<int> ClientProcess::Wait(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Clearing the pid keeps the destructor from killing an already reaped process id.
            pid_ = -1;
            // A signal death maps to 128 plus its number, so SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::string ClientProcess::Errors() const {
    std::ifstream in(dir_ / "stderr.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace zjh::e2e
