#pragma once
// One table of six seats and its rounds, as a state machine: every call takes the current time
// and appends the records to send to `out`, addressed by user id. Nothing here touches a socket,
// so tests drive whole rounds by calling it. Coins move through Accounts, one transaction each,
// before the record that reports them is produced.
//
// A request that breaks a rule (out of turn, unaffordable, a second look...) returns false and
// changes nothing. A coin movement the database refuses (locked by another program, a full disk,
// a damaged page) is refused too, and the round it belonged to is called off: every player gets
// back what they staked in it, as a restart after a crash would give it back. Until those stakes
// are back in the accounts, no new round starts at the table.
#include "net/WireBytes.h"
#include "net/uZjhProtocol.h"
#include "rules/Hand.h"
#include "server/core/Accounts.h"
#include "server/core/Settings.h"
#include "server/game/Deck.h"
#include "server/game/RoundLog.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zjh::server {

struct Outgoing {
    std::uint32_t UserId = 0;
    wire::Bytes Bytes;
};

class Table final {
public:
    static constexpr int kSeats = 6;

    Table(int number, const Settings& settings, Accounts& accounts, DeckSource deck);

    int Number() const { return number_; }
    int PositionOfSeat(int seat) const { return number_ * kSeats + seat; }
    // The seat of a seated player, or nothing.
    std::optional<int> SeatOf(std::uint32_t userId) const;
    // The first free seat from `preferred` on, wrapping around; a seat still holding the stake of
    // someone who left during the running round is not free until the round ends.
    std::optional<int> FreeSeat(int preferred) const;
    std::vector<std::uint32_t> Members() const;
    bool RoundRunning() const { return running_; }

    // Seats the player at a free seat and sends the table's snapshot to everyone at it.
    void Join(int seat, const Account& account, std::int64_t nowMs, std::vector<Outgoing>& out);
    // Removes the player; one still in the round folds first. When that ends the round, the round
    // end names the player as the one who quit by force; otherwise everyone at the table, the
    // player too, gets PlayerLeft with `reason`.
    void Leave(std::uint32_t userId, std::int64_t nowMs, std::vector<Outgoing>& out,
               LeaveReason reason = LeaveReason::Left);

    // What a member coming back (a repeated login, a new socket) needs to show the table: the
    // snapshot, or while a round the member was at the table for runs, the table as the round
    // found it and the round's records so far, as this member got them.
    void CatchUp(std::uint32_t userId, std::vector<Outgoing>& out);

    bool Ready(std::uint32_t userId, std::int64_t nowMs, std::vector<Outgoing>& out);
    bool Bet(std::uint32_t userId, std::int32_t amount, std::int64_t nowMs, std::vector<Outgoing>& out);
    bool Look(std::uint32_t userId, std::vector<Outgoing>& out);
    bool Compare(std::uint32_t userId, std::uint32_t challenged, std::int64_t nowMs,
                 std::vector<Outgoing>& out);
    bool Fold(std::uint32_t userId, std::int64_t nowMs, std::vector<Outgoing>& out);
    // Turn time-outs fold the player whose turn it is; ready players who waited long enough for
    // the rest of the table start without them. Whoever is seated and not in a starting round
    // sits it out and keeps the seat, unless they have not readied for the absence limit.
    void Tick(std::int64_t nowMs, std::vector<Outgoing>& out);
    // The players who had to leave their seats because they were absent too long when a round
    // started, since the last call. Their sessions should end.
    std::vector<std::uint32_t> TakeStoodUp();

    // Whether stakes of a called-off round still wait to go back to their owners.
    bool RefundOwed() const { return refundOwed_; }

    // For tests: the current state of the round.
    std::int64_t Pot() const { return pot_; }
    std::int32_t Unit() const { return unit_; }
    std::optional<int> CurrentSeat() const;

private:
    struct Seat {
        std::uint32_t UserId = 0;
        std::string Name; // GBK
        int Icon = 0;
        bool Ready = false;
        bool SitsOut = false;           // seated, but not dealt into the running round
        std::int64_t ActiveSinceMs = 0; // when the player sat down or last readied
    };
    // A player's part in the running round; it outlives the seat when the player leaves.
    struct RoundSeat {
        std::uint32_t UserId = 0;
        bool Dealt = false;
        bool Playing = false; // dealt and neither folded nor beaten
        bool Looked = false;
        int Turns = 0;
        std::int64_t Staked = 0;
        Cards CardValues{};
        std::array<bool, kSeats> ComparedWith{};
    };

    // To everyone at the table; during a round, the record is kept for those who come back.
    void Broadcast(const wire::Bytes& bytes, std::vector<Outgoing>& out);
    TableSnapshot Snapshot();
    void TryStart(std::int64_t nowMs, std::vector<Outgoing>& out);
    // Empties a seat before a round starts: everyone at the table, its player too, sees it go.
    void StandUp(int seat, LeaveReason reason, std::vector<Outgoing>& out);
    // Keeps a seat out of a starting round: the clients deal to every seat they show, so they
    // are told first, and the player stays at the table.
    void SitOut(int seat, std::vector<Outgoing>& out);
    // After a round's end: those who sat it out are back in every client's view, and readiness
    // given during the round is announced now that the clients have cleared the round's marks.
    void AfterRound(std::vector<Outgoing>& out);
    std::optional<int> ActorSeat(std::uint32_t userId) const;
    std::optional<int> NextPlaying(int after) const;
    int PlayingCount() const;
    // Names the next actor: their turn count grows and their clock restarts.
    void GiveTurn(int seat, std::int64_t nowMs, int seconds);
    // Folds a player still in the round; the end of the round follows when one player is left.
    void FoldSeat(int seat, std::int64_t nowMs, int forcedExitPosition, std::vector<Outgoing>& out);
    void EndRound(int forcedExitPosition, std::int64_t nowMs, std::vector<Outgoing>& out);
    // Ends the running round without a winner because the database refused `what`.
    void CallOff(int forcedExitPosition, const std::string& what, const DatabaseError& error,
                 std::int64_t nowMs, std::vector<Outgoing>& out);
    // Tries to give the table's stakes back, at most once per retry interval; true once done.
    bool Refunded(std::int64_t nowMs);
    // The round end as `userId` sees it: its own cards and those of the players it compared with;
    // `dealt` tells whether it played the round.
    RoundEnd CopyFor(const RoundEnd& e, std::uint32_t userId, bool& dealt) const;
    // The round is over: no turn, no hands, no pot.
    void ClearRound(std::int64_t nowMs);
    // A round that cannot start: the antes taken so far are owed back, from now on.
    void GiveBackAntes(std::int64_t nowMs);
    // The account as the database has it, or as it was last read when the database fails.
    std::optional<Account> AccountOf(std::uint32_t userId);
    std::int32_t CoinsOf(std::uint32_t userId);

    int number_;
    const Settings& settings_;
    Accounts& accounts_;
    DeckSource deck_;
    std::array<Seat, kSeats> seats_{};
    std::array<RoundSeat, kSeats> hands_{};
    bool running_ = false;
    int current_ = -1;
    int lastFirst_ = kSeats - 1;
    std::int32_t unit_ = 0;
    std::int64_t pot_ = 0;
    std::int64_t deadlineMs_ = 0;
    std::optional<std::int64_t> readySinceMs_;
    std::optional<std::int64_t> lastRoundEndMs_;
    std::vector<std::uint32_t> stoodUp_;
    bool refundOwed_ = false;
    bool refundFailureLogged_ = false;
    std::int64_t nextRefundMs_ = 0;
    std::unordered_map<std::uint32_t, Account> known_;
    RoundLog log_;
};

} // namespace zjh::server
