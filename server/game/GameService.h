#pragma once
// The game service: turns datagrams into table actions and table records into datagrams. Each
// client is a session bound to the address and port it logged in from; every later request must
// come from there and carry the session's user id, table key and position where its record has
// them, or it is dropped without effect. Time is passed in, so tests control the clock.
#include "net/RecordDispatcher.h"
#include "net/uZjhProtocol.h"
#include "server/core/Accounts.h"
#include "server/core/Guards.h"
#include "server/core/LoginGate.h"
#include "server/core/Settings.h"
#include "server/core/TokenBuckets.h"
#include "server/core/UdpEndpoint.h"
#include "server/game/Table.h"
#include "server/game/Timings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace zjh::server {

class GameService final {
public:
    // Without shared guards the service makes its own, with password checks on the caller's
    // thread (tests).
    GameService(Accounts& accounts, const Settings& settings, DeckSource deck = {}, Guards* guards = nullptr);
    // The record handlers hold a pointer to the service.
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    void OnDatagram(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                    std::int64_t nowMs, UdpEndpoint& out);
    // Heartbeat time-outs, turn time-outs and delayed round starts.
    void Tick(std::int64_t nowMs, UdpEndpoint& out);
    // Answers the logins whose password checks have finished.
    void FinishLogins(std::int64_t nowMs, UdpEndpoint& out);

    // Serves tables first to last (1 to the settings' Tables unless told): seats are found there.
    void ServeTables(int first, int last);
    // After this server's lease on its tables ran out unrenewed, other servers may have seated its
    // players: each is claimed again, and one seated elsewhere meanwhile loses the seat here.
    void ReclaimSeats(std::int64_t nowMs, UdpEndpoint& out);

    std::size_t SessionCount() const { return sessions_.size(); }
    // The table a user sits at, for tests; nullptr when the user has no session.
    const Table* TableOf(std::uint32_t userId) const;

private:
    struct Session {
        std::uint32_t Address = 0;
        std::uint16_t Port = 0;
        std::uint32_t UserId = 0;
        std::int32_t TableKey = 0;
        int TableNumber = 0;
        int Position = 0;
        std::int64_t LastSeenMs = 0;
        // GBK, as chat lines carry it; a name never changes, and reading it from the database for
        // each line would commit the gifts waiting in a batch.
        std::string Name;
        // The answers its heartbeats may still get.
        TokenBucket BeatAnswers{timings::kHeartbeatAnswerBurst, timings::kHeartbeatAnswersPerSecond};
    };
    using EndpointKey = std::uint64_t;
    static EndpointKey KeyOf(std::uint32_t address, std::uint16_t port) {
        return (static_cast<std::uint64_t>(address) << 16) | port;
    }

    void Login(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
               std::int64_t nowMs, UdpEndpoint& out);
    void LoginChecked(const LoginGate::Outcome& checked, std::int64_t nowMs, UdpEndpoint& out);
    // A refused login's reply, within the budget of replies to strangers; the log says `why`, then
    // who asked.
    void Refuse(std::uint32_t address, std::uint16_t port, std::uint32_t userId, std::uint8_t result,
                const char* why, std::int64_t nowMs, UdpEndpoint& out);
    // A seated player logging in again from another address or port: the new socket gets the
    // session, the seat and the running hand, with a new table key; nobody at the table notices.
    // Like a login repeated from the same socket, it is answered with the table and the running
    // round so far (Table::CatchUp), so the client can show the round it comes back to.
    void TakeOver(const Account& account, std::uint32_t address, std::uint16_t port, std::int64_t nowMs,
                  UdpEndpoint& out);
    LoginReply AcceptedReply(const Account& account, const Session& s) const;
    void RegisterHandlers();
    // Whether a seated player's request of one kind fits the player's budgets; one that refused
    // too many requests lately is not heard at all for a while.
    bool Allowed(const Session& s, TokenBuckets& kind, std::int64_t nowMs);
    // A request the table or the accounts refused: it counts against the player's budget.
    void Refused(const Session& s, const char* what, std::int64_t nowMs);
    void Chat(Session& s, const TableChat& r, UdpEndpoint& out);
    // The gift's replies go out through `out` once it is made, which in a batch of the accounts is
    // after its commit: `out` must outlive the batch.
    void Gift(Session& s, const GiftRequest& r, std::int64_t nowMs, UdpEndpoint& out);
    // Removes the session and its seat; the table tells its players, the leaving one too, why.
    void EndSession(EndpointKey key, const char* reason, LeaveReason why, std::int64_t nowMs,
                    UdpEndpoint& out);
    // A heartbeat from an address and port without a session: the client still shows a seat the
    // server no longer knows (a restart, a lost notice, a new port), and is told so.
    void AnswerStrayHeartbeat(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                              std::int64_t nowMs, UdpEndpoint& out);
    // Ends the sessions of the players the table stood up when a round started without them.
    void EndStoodUp(Table& table, std::int64_t nowMs, UdpEndpoint& out);
    Table& TableNumbered(int number);
    // A free seat at the asked table, else the first free seat of the following tables.
    std::optional<std::pair<int, int>> FindSeat(int position);
    void Deliver(std::vector<Outgoing>& records, UdpEndpoint& out);

    Accounts& accounts_;
    const Settings& settings_;
    DeckSource deck_;
    std::unique_ptr<Guards> ownGuards_;
    Guards& guards_;
    LoginGate gate_;
    // Every accepted login carries the same gift table: made once, not at each login.
    const GiftTable giftTable_;
    std::unordered_map<EndpointKey, Session> sessions_;
    std::unordered_map<std::uint32_t, EndpointKey> byUser_;
    std::map<int, std::unique_ptr<Table>> tables_;
    int firstTable_ = 1;
    int lastTable_ = 0; // 0: the settings' Tables
    std::vector<Outgoing> pending_;
    // Each seated player's budgets of requests a second, by user id.
    TokenBuckets gifts_;
    TokenBuckets chats_;
    TokenBuckets bets_;
    TokenBuckets refused_;
    GameDispatcher<Session&, std::int64_t, UdpEndpoint&> dispatch_;
};

} // namespace zjh::server
