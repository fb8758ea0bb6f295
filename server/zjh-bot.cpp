// zjh-bot: plays one or more seats of a zjh-server table, one bot per account, each over its own
// UDP socket with the same game records as the table client. Each bot also joins the room of its
// table, over a second socket, so that players can give it gifts; with --speak the first bot also
// takes a speaker slot and speaks a WAV file there, through the client's own voice engine. Stops
// after --rounds rounds, or on SIGINT/SIGTERM, leaving the table and the room and logging out first.
#include "platform/av/VoiceAvEngine.h"
#include "server/bot/BotCommandLine.h"
#include "server/bot/BotPlayer.h"
#include "server/bot/BotRoom.h"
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
#include <optional>
#include <random>
#include <sstream>
#include <thread>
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

// The gift answers throw dice of their own, so that the game's moves stay what the seed made them.
BotRoomOptions roomOptions(const BotOptions& game, bool speak) {
    BotRoomOptions options;
    options.seed = game.seed ^ 0x9E3779B9u;
    options.speak = speak;
    return options;
}

struct Seat {
    Seat(const BotAccount& account, BotOptions options, bool speak)
        : bot(account, options), room(account, roomOptions(options, speak)) {}
    BotPlayer bot;
    BotRoom room;
    // A speaking bot's voice: the engine, its sender, and the media port it streams to now.
    std::unique_ptr<zjh::IZelAvEngine> engine;
    std::shared_ptr<zjh::IZelAvSender> voice;
    std::optional<std::uint16_t> speaking;
    UdpEndpoint socket;
    UdpEndpoint roomSocket;
    int roomSession = 0; // the game session the room login went with
    BotPhase reported = BotPhase::LoggingIn;
    BotRoomState roomReported = BotRoomState::Outside;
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
    BotRunner(std::uint32_t address, std::uint16_t port)
        : address_(address), port_(port), roomPort_(BotRoom::RoomPort(port)) {}

    // With `speakFile`, the bot speaks that WAV file, in a loop, whenever it holds a speaker slot,
    // and shows the engine's test card as its camera; it plays nothing of what others say.
    void Add(BotAccount account, BotOptions options, const std::string& speakFile = {}) {
        auto seat = std::make_unique<Seat>(account, options, !speakFile.empty());
        seat->socket.Bind(0, 0);
        seat->roomSocket.Bind(0, 0);
        if (!speakFile.empty()) {
            zjh::VoiceEngineConfig config;
            config.microphoneWav = speakFile;
            config.testCard = true;
            const BotRoom* room = &seat->room;
            config.sessionKey = [room] { return room->ConnId(); };
            config.speaker = [] { return std::unique_ptr<zjh::voice::ISpeaker>(); };
            seat->engine = std::make_unique<zjh::VoiceAvEngine>(std::move(config));
            seat->voice = seat->engine->CreateZelAvSender();
        }
        seats_.push_back(std::move(seat));
    }

    // Plays until every bot is done or a stop is asked for; the process's exit code.
    int Run() {
        if (seats_.empty()) return 0;
        const std::int64_t start = nowMs();
        StartNextBot(start);
        Flush();
        // Two sockets a seat: the game's at 2i, the room's at 2i + 1.
        std::vector<pollfd> fds;
        for (auto& s : seats_) {
            fds.push_back(pollfd{s->socket.Fd(), POLLIN, 0});
            fds.push_back(pollfd{s->roomSocket.Fd(), POLLIN, 0});
        }
        std::array<std::uint8_t, 2048> buffer{};
        while (!stopRequested) {
            const std::int64_t now = nowMs();
            if (started_ < seats_.size() && (seats_[started_ - 1]->bot.Phase() != BotPhase::LoggingIn ||
                                             now - lastStartMs_ >= kLoginSpacingMs))
                StartNextBot(now);
            for (std::size_t i = 0; i < started_; ++i)
                seats_[i]->bot.Tick(now);
            FollowGame(now);
            Flush();
            if (Report(now - start)) break;
            if (::poll(fds.data(), fds.size(), 20) < 0 && errno != EINTR) break;
            for (std::size_t i = 0; i < seats_.size(); ++i) {
                Seat& s = *seats_[i];
                // Only the server speaks to a bot: its game port to the game socket, its room port
                // to the room socket.
                if (fds[2 * i].revents & POLLIN) {
                    while (const auto got = s.socket.Receive(buffer)) {
                        if (got->Address != address_ || got->Port != port_) continue;
                        s.bot.OnDatagram(std::span(buffer.data(), got->Size), nowMs());
                    }
                }
                if (fds[2 * i + 1].revents & POLLIN) {
                    while (const auto got = s.roomSocket.Receive(buffer)) {
                        if (got->Address != address_ || got->Port != roomPort_) continue;
                        s.room.OnDatagram(std::span(buffer.data(), got->Size), nowMs());
                    }
                }
            }
            Flush();
        }
        for (auto& s : seats_) {
            s->bot.Stop();
            if (s->voice) s->voice->Stop();
        }
        LeaveRooms();
        return failed_ ? 1 : 0;
    }

private:
    // The bots log in one after another, each once the one before is answered (or after a
    // second): the server checks only two logins of one address at a time and sets the rest
    // aside, so a table's worth of bots logging in together would wait out their retries.
    static constexpr std::int64_t kLoginSpacingMs = 1000;
    void StartNextBot(std::int64_t now) {
        seats_[started_++]->bot.Start(now);
        lastStartMs_ = now;
    }

    void Flush() {
        for (auto& s : seats_) {
            for (const auto& bytes : s->bot.TakeOutgoing())
                s->socket.Send(address_, port_, bytes);
            for (const auto& bytes : s->room.TakeOutgoing())
                s->roomSocket.Send(address_, roomPort_, bytes);
        }
    }

    // A bot joins the room once the game has seated it, and again after every new game session
    // (a restarted server knows no one in its rooms); it leaves the room when it leaves the game.
    void FollowGame(std::int64_t now) {
        for (auto& s : seats_) {
            const BotPlayer& b = s->bot;
            const bool seated = b.Phase() == BotPhase::Seated || b.Phase() == BotPhase::Playing;
            if (seated && b.Sessions() != s->roomSession && roomPort_ != 0) {
                s->roomSession = b.Sessions();
                s->room.Join(b.Position() / 6, now);
            } else if (b.Phase() == BotPhase::Done || b.Phase() == BotPhase::Refused) {
                s->room.Leave(now);
            }
            s->room.Tick(now);
            FollowSlot(*s);
        }
    }

    // A speaking bot streams while the room's speaker list gives it a slot, to that slot's port.
    void FollowSlot(Seat& s) {
        if (!s.voice) return;
        const std::optional<std::uint16_t> port = s.room.SpeakingPort();
        if (port == s.speaking) return;
        const std::string who = "bot " + std::to_string(s.bot.UserId());
        if (port) {
            s.voice->Start(s.bot.UserId(), address_, *port);
            LogLine(who + " speaks on media port " + std::to_string(*port));
        } else {
            s.voice->Stop();
            LogLine(who + " stopped speaking");
        }
        s.speaking = port;
    }

    // Sends every room logout with its copies, which go out a few milliseconds apart.
    void LeaveRooms() {
        for (auto& s : seats_)
            s->room.Leave(nowMs());
        for (;;) {
            Flush();
            bool leaving = false;
            for (auto& s : seats_)
                leaving = leaving || s->room.Leaving();
            if (!leaving) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(BotRoom::kLogoutGapMs));
            const std::int64_t now = nowMs();
            for (auto& s : seats_)
                s->room.Tick(now);
        }
    }

    void ReportRoom(Seat& s) {
        const BotRoomState state = s.room.State();
        if (state == s.roomReported) return;
        const std::string who = "bot " + std::to_string(s.bot.UserId());
        if (state == BotRoomState::InRoom) {
            LogLine(who + " joined the room of table " + std::to_string(s.room.TableNumber()));
        } else if (state == BotRoomState::Refused) {
            // The game goes on without the room: no one can give this bot a gift, that is all.
            LogLine(who + " was refused by the room service");
        } else if (s.roomReported == BotRoomState::InRoom && state == BotRoomState::Outside) {
            LogLine(who + " left the room");
        }
        s.roomReported = state;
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
            ReportRoom(*s);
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
    std::uint16_t roomPort_; // 0 when the game port leaves none: the bots then stay out of the room
    std::vector<std::unique_ptr<Seat>> seats_;
    bool failed_ = false;
    std::size_t started_ = 0;
    std::int64_t lastStartMs_ = 0;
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
    if (!line.speakFile.empty() && !std::ifstream(line.speakFile))
        return fail("cannot read " + line.speakFile);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        BotRunner runner(line.address, line.port);
        std::uint32_t seed = line.seed ? *line.seed : std::random_device{}();
        std::int32_t seat = 0;
        for (auto& account : std::get<std::vector<BotAccount>>(chosen)) {
            BotOptions options;
            options.position = line.table * 6 + seat;
            options.rounds = line.rounds;
            options.thinkMs = line.thinkMs;
            options.seed = seed++;
            runner.Add(std::move(account), options, seat == 0 ? line.speakFile : std::string());
            ++seat;
        }
        return runner.Run();
    } catch (const std::exception& e) {
        std::cerr << "zjh-bot: " << e.what() << "\n";
        return 1;
    }
}
