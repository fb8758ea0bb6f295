#pragma once
// The real zjh-server as a child process for whole-program tests, and a scripted client that
// speaks to it over loopback with the project's record code.
#include "net/WireBytes.h"
#include "server/core/UdpEndpoint.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zjh::e2e {

struct DemoLogin {
    std::uint32_t UserId = 0;
    std::string Password;
};

class ServerProcess final {
public:
    // A private folder for the database and the logs.
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server on a free port pair and waits until it serves. The first start creates
    // the demo accounts and keeps their passwords. False when it did not come up.
    bool Start();
    // Serves with this settings file text from the next start on.
    void UseSettings(const std::string& iniText);
    // SIGKILL: no clean-up of any kind runs in the server.
    void Kill();
    // SIGTERM and wait; the exit status.
    int Stop();

    std::uint16_t Port() const { return port_; }
    const std::vector<DemoLogin>& Logins() const { return logins_; }
    // The output of "zjh-server account list" on the same database: user id to coins.
    std::vector<std::pair<std::uint32_t, std::int64_t>> Coins() const;
    std::int64_t TotalCoins() const;
    std::string Log() const;

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::vector<DemoLogin> logins_;
    bool settings_ = false;
};

// One client socket. Received datagrams are kept in arrival order.
class ScriptedClient final {
public:
    explicit ScriptedClient(std::uint16_t serverPort);
    void Send(const wire::Bytes& bytes);
    // The next datagram with this command code (others stay queued); nothing after the wait.
    std::optional<wire::Bytes> Next(std::int32_t code,
                                    std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Everything that arrives within the wait.
    std::vector<wire::Bytes> Drain(std::chrono::milliseconds wait);

private:
    void Pump(std::chrono::milliseconds wait);
    server::UdpEndpoint socket_;
    std::uint16_t serverPort_;
    std::deque<wire::Bytes> inbox_;
};

} // namespace zjh::e2e
