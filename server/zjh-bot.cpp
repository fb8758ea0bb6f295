// zjh-bot: plays one or more seats of a zjh-server table, one bot per account, each over its own
// UDP socket with the same game records as the table client. Stops after --rounds rounds, or on
// SIGINT/SIGTERM, leaving the table and logging out first.
#include "server/bot/BotCommandLine.h"
#include "server/bot/BotPlayer.h"
#include "server/core/Log.h"
#include "server/core/UdpEndpoint.h"

#include <poll.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace zjh::server;

namespace {

// A server that has not answered a login for this long is not there.
constexpr std::int64_t kLoginGiveUpMs = 30000;

std::atomic<bool> stopRequested{false};

void onSignal(int) {
    stopRequested = true;
}

int fail(const std::string& message) {
    std::cerr << "zjh-bot: " << message << "\n(see zjh-bot --help)\n";
    return 2;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Seat {
    Seat(BotAccount account, BotOptions options) : bot(std::move(account), options) {}
    BotPlayer bot;
    UdpEndpoint socket;
    BotPhase reported = BotPhase::LoggingIn;
    int roundsReported = 0;
    bool seatedOnce = false; // a later login (after a restart of the server) may take its time
};

const char* refusal(std::uint8_t result) {
    switch (result) {
    case 1:
        return "wrong account or password";
    case 2:
        return "not enough coins";
    default:
        return "refused";
    }
}

class BotRunner final {
public:
    BotRunner(std::uint32_t address, std::uint16_t port) : address_(address), port_(port) {}

    void Add(BotAccount account, BotOptions options) {
        auto seat = std::make_unique<Seat>(std::move(account), options);
        seat->socket.Bind(0, 0);
        seats_.push_back(std::move(seat));
    }

    // Plays until every bot is done or a stop is asked for; the process's exit code.
    int Run() {
        const std::int64_t start = nowMs();
        for (auto& s : seats_)
            s->bot.Start(start);
        Flush();
        std::vector<pollfd> fds;
        for (auto& s : seats_)
            fds.push_back(pollfd{s->socket.Fd(), POLLIN, 0});
        std::array<std::uint8_t, 2048> buffer{};
        while (!stopRequested) {
            const std::int64_t now = nowMs();
            for (auto& s : seats_)
                s->bot.Tick(now);
            Flush();
            if (Report(now - start)) break;
            if (::poll(fds.data(), fds.size(), 20) < 0 && errno != EINTR) break;
            for (std::size_t i = 0; i < seats_.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                Seat& s = *seats_[i];
                while (const auto got = s.socket.Receive(buffer)) {
                    // Only the server speaks to a bot.
                    if (got->Address != address_ || got->Port != port_) continue;
                    s.bot.OnDatagram(std::span(buffer.data(), got->Size), nowMs());
                }
            }
            Flush();
        }
        for (auto& s : seats_)
            s->bot.Stop();
        Flush();
        return failed_ ? 1 : 0;
    }

private:
    void Flush() {
        for (auto& s : seats_) {
            for (const auto& bytes : s->bot.TakeOutgoing())
                s->socket.Send(address_, port_, bytes);
        }
    }

    // Logs what changed since the last look; true when every bot has finished.
    bool Report(std::int64_t elapsedMs) {
        bool allOver = true;
        for (auto& s : seats_) {
            BotPlayer& b = s->bot;
            const std::string who = "bot " + std::to_string(b.UserId());
            if (b.Phase() == BotPhase::Seated || b.Phase() == BotPhase::Playing) s->seatedOnce = true;
            if (b.Phase() == BotPhase::LoggingIn && !s->seatedOnce && elapsedMs >= kLoginGiveUpMs) {
                std::cerr << "zjh-bot: no answer from the server to the login of " << who << "\n";
                failed_ = true;
                b.Stop();
            }
            if (s->reported == BotPhase::LoggingIn && b.Phase() != BotPhase::LoggingIn) {
                if (b.Phase() == BotPhase::Refused) {
                    std::cerr << "zjh-bot: login of " << who << " refused: " << refusal(b.LoginResult())
                              << "\n";
                    failed_ = true;
                } else if (b.Phase() != BotPhase::Done || b.RoundsPlayed() > 0) {
                    LogLine(who + " seated at position " + std::to_string(b.Position()) + " with " +
                            std::to_string(b.Coins()) + " coins");
                }
            }
            if (b.RoundsPlayed() != s->roundsReported) {
                s->roundsReported = b.RoundsPlayed();
                LogLine(who + " played round " + std::to_string(b.RoundsPlayed()) + ", coins " +
                        std::to_string(b.Coins()));
            }
            if (s->reported != BotPhase::Done && b.Phase() == BotPhase::Done) {
                LogLine(who + " left the table after " + std::to_string(b.RoundsPlayed()) + " rounds");
            }
            s->reported = b.Phase();
            allOver = allOver && (b.Phase() == BotPhase::Done || b.Phase() == BotPhase::Refused);
        }
        LeaveWhenAlone();
        return allOver;
    }

    // Bots seated at different times finish their rounds at different times; once the others
    // have played theirs and left, the last one would wait for company for ever.
    void LeaveWhenAlone() {
        if (seats_.size() < 2) return;
        BotPlayer* lone = nullptr;
        int waiting = 0;
        bool someoneFinished = false;
        for (auto& s : seats_) {
            BotPlayer& b = s->bot;
            if (b.Phase() == BotPhase::Done && b.RoundsPlayed() > 0) someoneFinished = true;
            if (b.Phase() == BotPhase::Done || b.Phase() == BotPhase::Refused) continue;
            ++waiting;
            lone = &b;
        }
        if (waiting == 1 && someoneFinished && lone->Phase() == BotPhase::Seated) {
            LogLine("bot " + std::to_string(lone->UserId()) +
                    " leaves: the other bots have played their rounds");
            lone->Stop();
        }
    }

    std::uint32_t address_;
    std::uint16_t port_;
    std::vector<std::unique_ptr<Seat>> seats_;
    bool failed_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = ParseBotCommandLine(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) return fail(*error);
    const BotCommandLine& line = std::get<BotCommandLine>(parsed);
    if (line.help) {
        std::cout << BotUsage();
        return 0;
    }
    if (line.version) {
        std::cout << "zjh-bot " << ZJH_VERSION << '\n';
        return 0;
    }

    std::vector<BotAccount> accounts = line.accounts;
    if (!line.accountsFile.empty()) {
        std::ifstream file(line.accountsFile);
        if (!file) return fail("cannot read " + line.accountsFile);
        std::ostringstream text;
        text << file.rdbuf();
        auto read = ParseAccountLines(text.str());
        if (!read) return fail(line.accountsFile + " is not a list of \"id:password name\" lines");
        accounts = std::move(*read);
    }
    auto chosen = ChooseBotAccounts(std::move(accounts), line.count);
    if (const auto* error = std::get_if<std::string>(&chosen)) return fail(*error);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        BotRunner runner(line.address, line.port);
        std::uint32_t seed = line.seed ? *line.seed : std::random_device{}();
        std::int32_t seat = 0;
        for (auto& account : std::get<std::vector<BotAccount>>(chosen)) {
            BotOptions options;
            options.position = line.table * 6 + seat++;
            options.rounds = line.rounds;
            options.thinkMs = line.thinkMs;
            options.seed = seed++;
            runner.Add(std::move(account), options);
        }
        return runner.Run();
    } catch (const std::exception& e) {
        std::cerr << "zjh-bot: " << e.what() << "\n";
        return 1;
    }
}
