#pragma once
// One bot seat: a client of the game service that logs in, readies, plays by DecideTurn and keeps
// its login alive with heartbeats. It has no socket and no clock of its own: the caller feeds it
// the server's datagrams and the time, and sends what it queues, so tests drive it record by record.
#include "net/RecordDispatcher.h"
#include "net/uZjhProtocol.h"
#include "server/bot/BotStrategy.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace zjh::server {

struct BotAccount {
    std::uint32_t userId = 0;
    std::string password;
};

struct BotOptions {
    std::int32_t position = 6; // the seat asked for; the server may give the next free one
    int rounds = 0;            // rounds to play before leaving; 0 plays until stopped
    std::int64_t thinkMs = 0;  // pause before each own move and before readying
    std::uint32_t seed = 1;    // the bot's dice
    int chatPercent = 15;      // chance of a chat line after a round
};

enum class BotPhase { LoggingIn, Seated, Playing, Done, Refused };

class BotPlayer final {
public:
    static constexpr std::int64_t kHeartbeatMs = 20000;
    static constexpr std::int64_t kRetryMs = 3000;
    // A move the server neither answered nor moved past is given up with a fold, so one refused
    // request cannot hold the table until the turn's time runs out.
    static constexpr std::int64_t kStallMs = 5000;
    // A seated bot that has heard nothing from the server for this long, or whose ready went
    // unanswered, asks again for its login: a live session answers with the same table key, a
    // restarted server seats the bot afresh.
    static constexpr std::int64_t kProbeMs = 10000;

    BotPlayer(BotAccount account, BotOptions options);
    // The record handlers hold a pointer to the bot.
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    void Start(std::int64_t nowMs);
    void OnDatagram(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
    void Tick(std::int64_t nowMs);
    // Leaves the table and logs out; the bot is done afterwards.
    void Stop();
    std::vector<wire::Bytes> TakeOutgoing();

    BotPhase Phase() const { return phase_; }
    int RoundsPlayed() const { return roundsPlayed_; }
    std::int32_t Position() const { return position_; }
    std::int32_t Coins() const { return coins_; }
    std::uint8_t LoginResult() const { return loginResult_; }
    std::uint32_t UserId() const { return account_.userId; }
    // Logins the server accepted as a new session; a change tells that the bot was seated afresh.
    int Sessions() const { return sessions_; }

private:
    void RegisterHandlers();
    void OnLoginReply(const LoginReply& r, std::int64_t nowMs);
    void OnSnapshot(const TableSnapshot& r);
    void OnRoundStart(const RoundStart& r, std::int64_t nowMs);
    void OnBetMade(const BetMade& r, std::int64_t nowMs);
    void OnCardsSeen(const CardsSeen& r, std::int64_t nowMs);
    void OnCompareResult(const CompareResult& r, std::int64_t nowMs);
    void OnFolded(const PlayerFolded& r, std::int64_t nowMs);
    void OnRoundEnd(const RoundEnd& r, std::int64_t nowMs);
    void OnPlayerGone(std::int32_t position);
    // Forgets the table: the session it belonged to is over.
    void ForgetTable();
    void Probe(std::int64_t nowMs);

    // The server named `next` as the one to act.
    void TurnPassedTo(std::int32_t next, std::int64_t nowMs);
    void Act(std::int64_t nowMs);
    std::optional<std::uint32_t> CompareTarget() const;
    void SendReady(std::int64_t nowMs);
    void MaybeChat();
    void Queue(wire::Bytes bytes) { outgoing_.push_back(std::move(bytes)); }

    BotAccount account_;
    BotOptions options_;
    std::mt19937 dice_;
    BotPhase phase_ = BotPhase::LoggingIn;
    std::vector<wire::Bytes> outgoing_;

    std::int32_t position_ = 0;
    std::int32_t tableKey_ = 0;
    std::string name_;
    std::int32_t coins_ = 0;
    std::uint8_t loginResult_ = 0;
    std::int32_t ante_ = 0;
    std::int32_t tableBlind_ = 0;
    std::int32_t tableOpen_ = 0;
    std::int32_t singleMax_ = 0;
    std::int32_t personalMax_ = 0;
    std::int32_t staked_ = 0; // what the bot put in this round, ante included

    std::map<std::int32_t, std::uint32_t> seated_; // position -> user id
    std::set<std::int32_t> ready_;                 // positions that said they are ready
    std::set<std::int32_t> inRound_;               // positions still playing this round
    bool readySent_ = false;                       // a ready request went out since the last round start

    std::int32_t blindUnit_ = 0;
    std::int32_t openUnit_ = 0;
    bool looked_ = false;
    BotHand hand_;
    int ownTurn_ = 0;
    int roundsPlayed_ = 0;
    int sessions_ = 0;

    std::int64_t loginSentMs_ = 0;
    std::int64_t heardMs_ = 0;                // when the server last sent anything
    std::optional<std::int64_t> probeSentMs_; // when the last login probe went out
    std::int64_t heartbeatMs_ = 0;
    std::optional<std::int64_t> readyAtMs_; // when to send (or resend) the ready request
    std::optional<std::int64_t> actAtMs_;   // when to make the pending own move
    std::optional<std::int64_t> actedAtMs_; // when the last own move went out unanswered

    GameDispatcher<std::int64_t> dispatch_; // the records of a table, once logged in
};

} // namespace zjh::server
