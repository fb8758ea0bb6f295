/*
 * Runs the server executable as a child process for end-to-end tests and drives a UDP client
 * against it over loopback. ServerProcess keeps a folder of its own for the database, the settings
 * file, the server log and the demo-account output. Start picks a port pair, spawns the server and
 * polls the log until the new run prints "serving:", and on the first start reads the demo logins.
 * Kill and Stop end the child and reap it, and Coins runs the executable again in "account list"
 * mode on the same database. ScriptedClient keeps received datagrams in an inbox that Pump fills
 * and that Next and Drain empty.
 */
#include "ServerProcess.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace zjh::e2e {
namespace {

constexpr std::uint32_t loopback = 16777343;

// A file that cannot be opened yields an empty string, so Start can measure the log before its
// first run has created it.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the server with arguments, output to files; returns the pid.
pid_t spawnServer(const std::vector<std::string>& args, const std::filesystem::path& out,
                  const std::filesystem::path& err) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Standard output is truncated on each spawn, but standard error is appended below, so the log
    // of every start builds up in one file.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    std::string exe = ZJH_SERVER_EXE;
    argv.push_back(exe.data());
    // argv needs mutable char pointers, and this copy keeps the strings alive until posix_spawn
    // has returned.
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // On failure the pid is forced to -1, whatever posix_spawn left in it.
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Finds a port p where both p and p + 5000 can be bound on loopback. The room service answers on
// the second port. Both endpoints are local, so the pair is only probed and not held, and Start
// retries if the server cannot come up.
std::uint16_t freePortPair() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        server::UdpEndpoint a;
        a.Bind(loopback, 0);
        const std::uint16_t p = a.LocalPort();
        // For example, p = 61000 would need 66000, which is above 65535, so that port is skipped.
        if (p == 0 || p + 5000 > 65535) continue;
        try {
            server::UdpEndpoint b;
            b.Bind(loopback, static_cast<std::uint16_t>(p + 5000));
            return p;
        } catch (const std::system_error&) {
        }
    }
    // Returned after 50 failed attempts, and Start passes it on to the server as it stands.
    return 0;
}

} // namespace

ServerProcess::ServerProcess() {
    // The pid and this object's address keep apart the folders of parallel test processes and of
    // several instances in one process.
    dir_ = std::filesystem::temp_directory_path() / ("zjh-e2e-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
}

ServerProcess::~ServerProcess() {
    // The child is killed before the folder it writes to is removed. The error_code overload keeps
    // remove_all from throwing out of the destructor.
    if (pid_ > 0) Kill();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

bool ServerProcess::Start() {
    // Up to three runs, each on a fresh port pair.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePortPair();
        std::vector<std::string> args{"--port", std::to_string(port_), "--db",
                                      (dir_ / "accounts.db").string()};
        // The demo accounts are requested only while no logins have been read. Later starts reuse
        // the same database, so the saved passwords stay valid.
        const bool first = logins_.empty();
        if (first) args.push_back("--demo-accounts");
        if (settings_) {
            args.push_back("--settings");
            args.push_back((dir_ / "settings.ini").string());
        }
        const auto err = dir_ / "server.log";
        // Only log bytes past this offset belong to this run. Without it, a "serving:" line from
        // an earlier run would end the wait at once.
        const auto before = readFile(err).size();
        pid_ = spawnServer(args, dir_ / "demo.txt", err);
        if (pid_ < 0) return false;
        // Creating the demo accounts hashes ten passwords; allow for a slow machine.
        for (int i = 0; i < 600; ++i) {
            const std::string log = readFile(err).substr(before);
            if (log.find("serving:") != std::string::npos) {
                if (first) {
                    std::istringstream demo(readFile(dir_ / "demo.txt"));
                    std::string line;
                    // Each line is read as id, colon, then the password up to the first blank. For
                    // example, "17:abc x" gives 17 and "abc".
                    while (std::getline(demo, line)) {
                        const auto colon = line.find(':');
                        const auto blank = line.find(' ');
                        logins_.push_back({static_cast<std::uint32_t>(std::stoul(line.substr(0, colon))),
                                           line.substr(colon + 1, blank - colon - 1)});
                    }
                }
                return true;
            }
            int status = 0;
            // WNOHANG reaps a server that has already exited without blocking. Clearing pid_ then
            // skips the Kill below.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A server that is still running but never reported serving is killed before the next
        // attempt.
        if (pid_ > 0) Kill();
    }
    return false;
}

void ServerProcess::UseSettings(const std::string& iniText) {
    // The temporary stream is closed at the end of the statement. The file takes effect only at
    // the next Start, where the arguments are built.
    std::ofstream(dir_ / "settings.ini", std::ios::binary) << iniText;
    settings_ = true;
}

void ServerProcess::Kill() {
    // Does nothing without a child. The waitpid after SIGKILL reaps it.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // Only a normal exit gives its code. Death by a signal gives -1, the same as having no child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::pair<std::uint32_t, std::int64_t>> ServerProcess::Coins() const {
    const auto out = dir_ / "list.txt";
    // A second, short-lived run on the same database file, which can happen while the server is
    // running or after it was killed. It is reaped before its output is read.
    const pid_t pid =
        spawnServer({"--db", (dir_ / "accounts.db").string(), "account", "list"}, out, dir_ / "list.err");
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::pair<std::uint32_t, std::int64_t>> coins;
    std::istringstream in(readFile(out));
    std::string line;
    while (std::getline(in, line)) {
        // Lines without the marker are skipped. The id is the number that opens the line, and the
        // coins follow the 7-character marker, so "42\tcoins 900" gives (42, 900).
        const auto at = line.find("\tcoins ");
        if (at == std::string::npos) continue;
        coins.emplace_back(static_cast<std::uint32_t>(std::stoul(line)), std::stoll(line.substr(at + 7)));
    }
    return coins;
}

std::int64_t ServerProcess::TotalCoins() const {
    std::int64_t total = 0;
    for (const auto& [id, c] : Coins())
        total += c;
    return total;
}

std::string ServerProcess::Log() const {
    return readFile(dir_ / "server.log");
}

ScriptedClient::ScriptedClient(std::uint16_t serverPort) : serverPort_(serverPort) {
    // An ephemeral loopback port, which is where the server's replies come back.
    socket_.Bind(loopback, 0);
}

void ScriptedClient::Send(const wire::Bytes& bytes) {
    socket_.Send(loopback, serverPort_, bytes);
}

void ScriptedClient::Pump(std::chrono::milliseconds wait) {
    // Waits up to `wait` for the first datagram, then reads until Receive yields nothing, without
    // waiting again.
    pollfd p{socket_.Fd(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
    std::array<std::uint8_t, 2048> buf{};
    while (const auto got = socket_.Receive(buf))
        inbox_.emplace_back(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got->Size));
}

// Looks through the queue in arrival order for the first datagram at least 4 bytes long whose
// leading 32-bit field equals `code`. Any other datagrams stay queued. If none matches, it pumps
// for the time left and looks again, so the whole call ends by the deadline.
std::optional<wire::Bytes> ScriptedClient::Next(std::int32_t code, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        for (auto it = inbox_.begin(); it != inbox_.end(); ++it)
            if (it->size() >= 4 && static_cast<std::int32_t>(wire::getU32(*it, 0)) == code) {
                wire::Bytes found = std::move(*it);
                inbox_.erase(it);
                return found;
            }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // duration_cast truncates, so less than 1 ms left counts as none.
        if (left.count() <= 0) return std::nullopt;
        Pump(left);
    }
}

std::vector<wire::Bytes> ScriptedClient::Drain(std::chrono::milliseconds wait) {
    Pump(wait);
    // Also returns datagrams queued earlier that Next skipped.
    std::vector<wire::Bytes> all(inbox_.begin(), inbox_.end());
    inbox_.clear();
    return all;
}

} // namespace zjh::e2e
