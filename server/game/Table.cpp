#include "server/game/Table.h"

#include "net/uZjhProtocol.h"
#include "server/core/Log.h"
#include "server/game/Timings.h"
#include "util/Gbk.h"
#include "util/Numeric.h"

#include <algorithm>
#include <span>
#include <utility>

namespace zjh::server {
Table::Table(int number, const Settings& settings, Accounts& accounts, DeckSource deck)
    : number_(number), settings_(settings), accounts_(accounts),
      deck_(deck ? std::move(deck) : ShuffledDeck) {
    // Stakes already on this table belong to rounds that never ended (a refund that failed when
    // the server started): they go back before this table plays, never to a new round's winner.
    try {
        refundOwed_ = accounts_.StakesOf(number_) > 0;
    } catch (const DatabaseError&) {
        refundOwed_ = true;
    }
}

std::optional<Account> Table::AccountOf(std::uint32_t userId) {
    try {
        auto a = accounts_.Find(userId);
        if (a) known_[userId] = *a;
        return a;
    } catch (const DatabaseError& e) {
        LogRepeated("database read", [&] {
            return "table " + std::to_string(number_) + ": cannot read user " + std::to_string(userId) +
                   " (" + e.what() + "); showing the coins last read";
        });
        const auto it = known_.find(userId);
        if (it == known_.end()) return std::nullopt;
        return it->second;
    }
}

std::optional<int> Table::SeatOf(std::uint32_t userId) const {
    if (userId == 0) return std::nullopt;
    for (int s = 0; s < kSeats; ++s)
        if (seats_[s].UserId == userId) return s;
    return std::nullopt;
}

std::optional<int> Table::FreeSeat(int preferred) const {
    preferred = ((preferred % kSeats) + kSeats) % kSeats;
    for (int i = 0; i < kSeats; ++i) {
        const int s = (preferred + i) % kSeats;
        if (seats_[s].UserId == 0 && !(running_ && hands_[s].Dealt)) return s;
    }
    return std::nullopt;
}

std::vector<std::uint32_t> Table::Members() const {
    std::vector<std::uint32_t> ids;
    for (const Seat& s : seats_)
        if (s.UserId != 0) ids.push_back(s.UserId);
    return ids;
}

std::optional<int> Table::CurrentSeat() const {
    if (!running_) return std::nullopt;
    return current_;
}

void Table::Broadcast(const wire::Bytes& bytes, std::vector<Outgoing>& out) {
    log_.Add(bytes);
    for (const Seat& s : seats_)
        if (s.UserId != 0) out.push_back({s.UserId, bytes});
}

std::int32_t Table::CoinsOf(std::uint32_t userId) {
    const auto a = AccountOf(userId);
    return a ? ClampToInt32(a->Coins) : 0;
}

TableSnapshot Table::Snapshot() {
    // Every seat's coins as the database has them, read together: a snapshot goes out at every
    // join and every return, and one read per seat would cost six.
    std::array<std::uint32_t, kSeats> ids{};
    std::size_t count = 0;
    for (const Seat& seat : seats_)
        if (seat.UserId != 0) ids[count++] = seat.UserId;
    try {
        const auto seated = std::span(ids).first(count);
        std::vector<Account> found = accounts_.FindMany(seated);
        // A seat whose account is gone shows no coins rather than the last ones read.
        for (const std::uint32_t id : seated)
            known_.erase(id);
        for (Account& a : found)
            known_[a.UserId] = std::move(a);
    } catch (const DatabaseError& e) {
        LogRepeated("database read", [&] {
            return "table " + std::to_string(number_) + ": cannot read the seated players (" + e.what() +
                   "); showing the coins last read";
        });
    }
    TableSnapshot snap;
    for (int s = 0; s < kSeats; ++s) {
        const Seat& seat = seats_[s];
        if (seat.UserId == 0) continue;
        PlayerRecord& r = snap.players[s];
        const auto a = known_.find(seat.UserId);
        const bool found = a != known_.end();
        r.userId = seat.UserId;
        r.name = seat.Name;
        r.headIcon = static_cast<std::uint8_t>(seat.Icon);
        r.coins = found ? ClampToInt32(a->second.Coins) : 0;
        r.secondBalance = found ? ClampToInt32(a->second.Bonus) : 0;
        r.state = seat.Ready ? 2 : 0;
        r.position = PositionOfSeat(s);
    }
    return snap;
}

void Table::CatchUp(std::uint32_t userId, std::vector<Outgoing>& out) {
    const auto seat = SeatOf(userId);
    if (!seat) return;
    // Who sat down after the round started never saw it: such a client shows the seats only.
    const bool sawRound = (hands_[*seat].Dealt && hands_[*seat].UserId == userId) || seats_[*seat].SitsOut;
    if (running_ && sawRound && log_.Complete()) {
        for (wire::Bytes& record : log_.For(userId))
            out.push_back({userId, std::move(record)});
        return;
    }
    if (running_ && sawRound)
        LogLine([&] {
            return "table " + std::to_string(number_) +
                   ": the running round said too much to be shown again to user " + std::to_string(userId) +
                   "; the seats only";
        });
    out.push_back({userId, encode(Snapshot())});
}

void Table::Join(int seat, const Account& account, std::int64_t nowMs, std::vector<Outgoing>& out) {
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    s = Seat{account.UserId, Utf8ToGbk(account.Name), account.Icon, false, false, nowMs};
    // A newcomer gets the whole wait to ready up before the others may start without them.
    readySinceMs_.reset();
    Broadcast(encode(Snapshot()), out);
    TryStart(nowMs, out);
}

void Table::Leave(std::uint32_t userId, std::int64_t nowMs, std::vector<Outgoing>& out, LeaveReason reason) {
    const auto seat = SeatOf(userId);
    if (!seat) return;
    const int position = PositionOfSeat(*seat);
    const bool endsRound = running_ && hands_[*seat].Playing && PlayingCount() == 2;
    if (running_ && hands_[*seat].Playing) FoldSeat(*seat, nowMs, position, out);
    seats_[*seat] = Seat{};
    // The round end that names a player who quit by force already removes that player's seat.
    if (!endsRound) {
        PlayerLeft left;
        left.position = position;
        left.reason = reason;
        // The leaving player hears it too: a client must not go on showing a seat it has lost.
        Broadcast(encode(left), out);
        out.push_back({userId, encode(left)});
    }
    TryStart(nowMs, out);
}

bool Table::Ready(std::uint32_t userId, std::int64_t nowMs, std::vector<Outgoing>& out) {
    const auto seat = SeatOf(userId);
    if (!seat || seats_[*seat].Ready) return false;
    // A player dealt into the running round readies for the next one once it has ended.
    if (running_ && hands_[*seat].Dealt && hands_[*seat].UserId == userId) return false;
    if (CoinsOf(userId) < settings_.MinCoins) return false;
    seats_[*seat].Ready = true;
    seats_[*seat].ActiveSinceMs = nowMs;
    // One who sits the round out may ready for the next; the others hear of it after the round's
    // end, since their clients clear every ready mark then.
    if (running_) return true;
    PlayerReady r;
    r.position = PositionOfSeat(*seat);
    Broadcast(encode(r), out);
    TryStart(nowMs, out);
    return true;
}

void Table::TryStart(std::int64_t nowMs, std::vector<Outgoing>& out) {
    if (running_ || !Refunded(nowMs)) return;
    int seated = 0, ready = 0;
    for (const Seat& s : seats_) {
        if (s.UserId == 0) continue;
        ++seated;
        if (s.Ready) ++ready;
    }
    if (ready < 2) {
        readySinceMs_.reset();
        return;
    }
    if (!readySinceMs_) readySinceMs_ = nowMs;
    // Players not ready yet keep their seats while the last round's result is on their screens.
    const bool afterRound =
        !lastRoundEndMs_ || nowMs - *lastRoundEndMs_ >= std::int64_t{settings_.AfterRoundWaitSeconds} * 1000;
    const bool waitedEnough =
        afterRound && nowMs - *readySinceMs_ >= std::int64_t{settings_.ReadyWaitSeconds} * 1000;
    if (ready < seated && !waitedEnough) return;

    // Antes first: a player who can no longer pay (a gift since the ready) sits this round out.
    std::array<bool, kSeats> in{};
    int dealt = 0;
    for (int s = 0; s < kSeats; ++s)
        if (seats_[s].Ready && CoinsOf(seats_[s].UserId) >= settings_.Ante) {
            in[s] = true;
            ++dealt;
        }
    if (dealt < 2) return;
    // The clients' coins before the antes: a client catching up later subtracts them itself.
    const TableSnapshot before = Snapshot();
    const Deck deck = deck_();
    hands_ = {};
    pot_ = 0;
    int next = 0;
    try {
        for (int s = 0; s < kSeats; ++s) {
            if (!in[s] || !accounts_.Stake(seats_[s].UserId, number_, settings_.Ante)) continue;
            RoundSeat& h = hands_[s];
            h.UserId = seats_[s].UserId;
            h.Dealt = h.Playing = true;
            h.Staked = settings_.Ante;
            h.CardValues = {deck[next], deck[next + 1], deck[next + 2]};
            next += 3;
            pot_ += settings_.Ante;
        }
    } catch (const DatabaseError& e) {
        // No client has heard of this round: the antes taken go back, the players stay ready,
        // and the round starts once the database takes writes again.
        LogRepeated("database ante", [&] {
            return "table " + std::to_string(number_) + ": the database refused an ante (" + e.what() +
                   "); the round waits and the antes taken go back";
        });
        GiveBackAntes(nowMs);
        return;
    }
    for (Seat& s : seats_)
        s.Ready = false;
    readySinceMs_.reset();
    if (PlayingCount() < 2) {
        // Only reachable when an account vanished under a stake: give back what was taken.
        GiveBackAntes(nowMs);
        return;
    }
    log_.Begin(encode(before));
    // Whoever is seated and not dealt sits the round out and keeps the seat; one who has not
    // readied for the absence limit gives it up.
    const std::int64_t absentMs = std::int64_t{settings_.AbsentSeconds} * 1000;
    for (int s = 0; s < kSeats; ++s) {
        if (seats_[s].UserId == 0 || hands_[s].Dealt) continue;
        if (nowMs - seats_[s].ActiveSinceMs >= absentMs)
            StandUp(s, LeaveReason::Absent, out);
        else
            SitOut(s, out);
    }
    running_ = true;
    unit_ = settings_.BlindUnit;
    const int first = *NextPlaying(lastFirst_);
    lastFirst_ = first;
    // The first player's countdown starts on the clients when their deal has ended.
    GiveTurn(first, nowMs, settings_.FirstTurnSeconds);
    deadlineMs_ += timings::DealMs(PlayingCount());
    RoundStart start;
    start.firstPosition = PositionOfSeat(first);
    Broadcast(encode(start), out);
    LogLine([&] {
        return "table " + std::to_string(number_) + ": round starts with " + std::to_string(PlayingCount()) +
               " players, pot " + std::to_string(pot_);
    });
}

void Table::StandUp(int seat, LeaveReason reason, std::vector<Outgoing>& out) {
    const std::uint32_t userId = seats_[seat].UserId;
    PlayerLeft left;
    left.position = PositionOfSeat(seat);
    left.reason = reason;
    Broadcast(encode(left), out);
    seats_[seat] = Seat{};
    stoodUp_.push_back(userId);
    LogLine([&] {
        return "table " + std::to_string(number_) + ": user " + std::to_string(userId) +
               " leaves the seat, not ready for " + std::to_string(settings_.AbsentSeconds) + " s";
    });
}

void Table::SitOut(int seat, std::vector<Outgoing>& out) {
    seats_[seat].SitsOut = true;
    PlayerLeft left;
    left.position = PositionOfSeat(seat);
    left.reason = LeaveReason::SitsOut;
    Broadcast(encode(left), out);
    LogLine([&] {
        return "table " + std::to_string(number_) + ": user " + std::to_string(seats_[seat].UserId) +
               " sits the round out";
    });
}

void Table::AfterRound(std::vector<Outgoing>& out) {
    bool satOut = false;
    for (Seat& s : seats_)
        satOut = std::exchange(s.SitsOut, false) || satOut;
    // A client that took the sitters' seats away shows them again; one that kept them skips them.
    if (satOut) Broadcast(encode(Snapshot()), out);
    for (int s = 0; s < kSeats; ++s) {
        if (seats_[s].UserId == 0 || !seats_[s].Ready) continue;
        PlayerReady r;
        r.position = PositionOfSeat(s);
        Broadcast(encode(r), out);
    }
}

std::vector<std::uint32_t> Table::TakeStoodUp() {
    return std::exchange(stoodUp_, {});
}

std::optional<int> Table::ActorSeat(std::uint32_t userId) const {
    const auto seat = SeatOf(userId);
    if (!running_ || !seat || *seat != current_ || !hands_[*seat].Playing) return std::nullopt;
    return seat;
}

std::optional<int> Table::NextPlaying(int after) const {
    for (int i = 1; i <= kSeats; ++i) {
        const int s = (after + i) % kSeats;
        if (hands_[s].Playing) return s;
    }
    return std::nullopt;
}

int Table::PlayingCount() const {
    return static_cast<int>(
        std::count_if(hands_.begin(), hands_.end(), [](const RoundSeat& h) { return h.Playing; }));
}

void Table::GiveTurn(int seat, std::int64_t nowMs, int seconds) {
    current_ = seat;
    ++hands_[seat].Turns;
    deadlineMs_ = nowMs + std::int64_t{seconds} * 1000 + timings::kTurnGraceMs;
}

bool Table::Bet(std::uint32_t userId, std::int32_t amount, std::int64_t nowMs, std::vector<Outgoing>& out) {
    const auto seat = ActorSeat(userId);
    if (!seat) return false;
    RoundSeat& h = hands_[*seat];
    // A looked player pays double: at least twice the unit, up to the one-bet maximum; a blind
    // player at least the unit, up to half of it.
    const std::int64_t least = h.Looked ? 2LL * unit_ : unit_;
    const std::int64_t most = h.Looked ? settings_.SingleMax : settings_.SingleMax / 2;
    if (amount < least || amount > most || h.Staked + amount > settings_.PersonalMax) return false;
    try {
        if (!accounts_.Stake(userId, number_, amount)) return false;
    } catch (const DatabaseError& e) {
        CallOff(0, "a bet of user " + std::to_string(userId), e, nowMs, out);
        return false;
    }
    h.Staked += amount;
    pot_ += amount;
    unit_ = h.Looked ? amount / 2 : amount;
    const int next = *NextPlaying(*seat);
    GiveTurn(next, nowMs, settings_.TurnSeconds);
    BetMade b;
    b.amount = amount;
    b.bettor = PositionOfSeat(*seat);
    b.next = PositionOfSeat(next);
    b.looked = h.Looked;
    b.bettorCoins = CoinsOf(userId);
    b.pot = ClampToInt32(pot_);
    Broadcast(encode(b), out);
    return true;
}

bool Table::Look(std::uint32_t userId, std::vector<Outgoing>& out) {
    const auto seat = SeatOf(userId);
    if (!running_ || !seat || !hands_[*seat].Playing || hands_[*seat].Looked) return false;
    RoundSeat& h = hands_[*seat];
    h.Looked = true;
    CardsSeen hidden;
    hidden.position = PositionOfSeat(*seat);
    hidden.cards = {-1, -1, -1};
    CardsSeen own = hidden;
    own.cards = h.CardValues;
    const wire::Bytes toOthers = encode(hidden);
    log_.Add(toOthers, userId, encode(own));
    for (const Seat& s : seats_)
        if (s.UserId != 0) out.push_back({s.UserId, s.UserId == userId ? encode(own) : toOthers});
    return true;
}

bool Table::Compare(std::uint32_t userId, std::uint32_t challenged, std::int64_t nowMs,
                    std::vector<Outgoing>& out) {
    const auto seat = ActorSeat(userId);
    const auto target = SeatOf(challenged);
    if (!seat || !target || *target == *seat || !hands_[*target].Playing) return false;
    RoundSeat& c = hands_[*seat];
    RoundSeat& t = hands_[*target];
    // Comparing opens on a player's second turn of the round.
    if (c.Turns < 2) return false;
    const std::int32_t stake = c.Looked ? 2 * unit_ : unit_;
    try {
        if (!accounts_.Stake(userId, number_, stake)) return false;
    } catch (const DatabaseError& e) {
        CallOff(0, "the comparison stake of user " + std::to_string(userId), e, nowMs, out);
        return false;
    }
    c.Staked += stake;
    pot_ += stake;
    c.ComparedWith[*target] = t.ComparedWith[*seat] = true;
    // A tie goes against the challenger.
    const bool challengerWins = CompareHands(c.CardValues, t.CardValues) > 0;
    const int loser = challengerWins ? *target : *seat;
    hands_[loser].Playing = false;
    const int next = *NextPlaying(*seat);
    CompareResult r;
    r.challenger = PositionOfSeat(*seat);
    r.challenged = PositionOfSeat(*target);
    r.winner = PositionOfSeat(challengerWins ? *seat : *target);
    r.next = PositionOfSeat(next);
    r.challengerCoins = CoinsOf(userId);
    r.pot = ClampToInt32(pot_);
    r.stake = stake;
    if (PlayingCount() > 1) GiveTurn(next, nowMs, settings_.TurnSeconds);
    Broadcast(encode(r), out);
    if (PlayingCount() == 1) EndRound(0, nowMs, out);
    return true;
}

bool Table::Fold(std::uint32_t userId, std::int64_t nowMs, std::vector<Outgoing>& out) {
    const auto seat = ActorSeat(userId);
    if (!seat) return false;
    FoldSeat(*seat, nowMs, 0, out);
    return true;
}

void Table::FoldSeat(int seat, std::int64_t nowMs, int forcedExitPosition, std::vector<Outgoing>& out) {
    hands_[seat].Playing = false;
    // Someone folding out of turn (leaving, timing out) hands the turn back to the current actor,
    // whose clock restarts as the clients' countdown does.
    const int next = seat == current_ ? *NextPlaying(seat) : current_;
    PlayerFolded f;
    f.position = PositionOfSeat(seat);
    f.next = PositionOfSeat(next);
    if (PlayingCount() > 1) GiveTurn(next, nowMs, settings_.TurnSeconds);
    Broadcast(encode(f), out);
    if (PlayingCount() == 1) EndRound(forcedExitPosition, nowMs, out);
}

void Table::EndRound(int forcedExitPosition, std::int64_t nowMs, std::vector<Outgoing>& out) {
    const int winner = *NextPlaying(kSeats - 1);
    const std::uint32_t winnerId = hands_[winner].UserId;
    std::int64_t paid = 0;
    try {
        paid = accounts_.Settle(number_, winnerId);
    } catch (const DatabaseError& e) {
        CallOff(forcedExitPosition, "the pot for user " + std::to_string(winnerId), e, nowMs, out);
        return;
    }
    RoundEnd e;
    e.forcedExit = forcedExitPosition;
    e.winner = PositionOfSeat(winner);
    e.winnerCoins = CoinsOf(winnerId);
    for (int s = 0; s < kSeats; ++s) {
        const RoundSeat& h = hands_[s];
        if (!h.Dealt) continue;
        e.rows[s].position = PositionOfSeat(s);
        e.rows[s].score = ClampToInt32(s == winner ? paid - h.Staked : -h.Staked);
    }
    // Each copy shows its receiver's own cards and those of the players the receiver compared with.
    for (const Seat& seat : seats_) {
        if (seat.UserId == 0) continue;
        bool dealt = false;
        out.push_back({seat.UserId, encode(CopyFor(e, seat.UserId, dealt))});
    }
    LogLine([&] {
        return "table " + std::to_string(number_) + ": round ends, user " + std::to_string(winnerId) +
               " wins " + std::to_string(paid) +
               (forcedExitPosition ? ", position " + std::to_string(forcedExitPosition) + " quit" : "");
    });
    ClearRound(nowMs);
    AfterRound(out);
}

void Table::CallOff(int forcedExitPosition, const std::string& what, const DatabaseError& error,
                    std::int64_t nowMs, std::vector<Outgoing>& out) {
    LogLine([&] {
        return "table " + std::to_string(number_) + ": the database refused " + what + " (" + error.what() +
               "); the round is called off and every stake goes back";
    });
    refundOwed_ = true;
    refundFailureLogged_ = false;
    nextRefundMs_ = nowMs;
    Refunded(nowMs);
    // A round end without scores. Each copy names its receiver as the winner with the coins the
    // receiver has once the stakes are back, so every client shows its own balance right; a
    // receiver who was not dealt sees the first dealt player's.
    RoundEnd e;
    e.forcedExit = forcedExitPosition;
    std::optional<int> firstDealt;
    for (int s = 0; s < kSeats; ++s) {
        if (!hands_[s].Dealt) continue;
        if (!firstDealt) firstDealt = s;
        e.rows[s].position = PositionOfSeat(s);
        e.rows[s].score = 0;
    }
    const auto coinsAfter = [&](int s) {
        const std::int64_t owed = refundOwed_ ? hands_[s].Staked : 0;
        return ClampToInt32(std::int64_t{CoinsOf(hands_[s].UserId)} + owed);
    };
    for (const Seat& seat : seats_) {
        if (seat.UserId == 0) continue;
        bool dealt = false;
        RoundEnd copy = CopyFor(e, seat.UserId, dealt);
        const auto mine = SeatOf(seat.UserId);
        const int shown = dealt ? *mine : firstDealt.value_or(*mine);
        copy.winner = PositionOfSeat(shown);
        copy.winnerCoins = hands_[shown].Dealt ? coinsAfter(shown) : CoinsOf(seat.UserId);
        out.push_back({seat.UserId, encode(copy)});
    }
    ClearRound(nowMs);
    AfterRound(out);
}

RoundEnd Table::CopyFor(const RoundEnd& e, std::uint32_t userId, bool& dealt) const {
    RoundEnd copy = e;
    for (auto& c : copy.cards)
        c = {-1, -1, -1};
    const auto mine = SeatOf(userId);
    dealt = mine && hands_[*mine].Dealt && hands_[*mine].UserId == userId;
    if (dealt) {
        copy.cards[*mine] = hands_[*mine].CardValues;
        for (int s = 0; s < kSeats; ++s)
            if (hands_[*mine].ComparedWith[s]) copy.cards[s] = hands_[s].CardValues;
    }
    return copy;
}

void Table::ClearRound(std::int64_t nowMs) {
    running_ = false;
    log_.Clear();
    current_ = -1;
    hands_ = {};
    pot_ = 0;
    lastRoundEndMs_ = nowMs;
}

void Table::GiveBackAntes(std::int64_t nowMs) {
    hands_ = {};
    pot_ = 0;
    refundOwed_ = true;
    refundFailureLogged_ = false;
    nextRefundMs_ = nowMs;
    Refunded(nowMs);
}

bool Table::Refunded(std::int64_t nowMs) {
    if (!refundOwed_) return true;
    if (nowMs < nextRefundMs_) return false;
    try {
        const std::int64_t back = accounts_.RefundStakes(number_);
        refundOwed_ = false;
        LogLine([&] {
            return "table " + std::to_string(number_) + ": " + std::to_string(back) +
                   " staked coins went back to their owners";
        });
        return true;
    } catch (const DatabaseError& e) {
        nextRefundMs_ = nowMs + timings::kRefundRetryMs;
        if (!refundFailureLogged_)
            LogLine([&] {
                return "table " + std::to_string(number_) + ": the stakes cannot go back yet (" + e.what() +
                       "); trying again every second";
            });
        refundFailureLogged_ = true;
        return false;
    }
}

void Table::Tick(std::int64_t nowMs, std::vector<Outgoing>& out) {
    if (running_ && nowMs >= deadlineMs_) {
        LogLine([&] {
            return "table " + std::to_string(number_) + ": turn time-out of user " +
                   std::to_string(hands_[current_].UserId);
        });
        FoldSeat(current_, nowMs, 0, out);
    }
    TryStart(nowMs, out);
}

} // namespace zjh::server
