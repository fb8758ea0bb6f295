#include "server/game/GameService.h"

#include "net/uZjhProtocol.h"
#include "server/core/GiftCatalogue.h"
#include "server/core/Log.h"
#include "server/core/RandomPool.h"
#include "server/game/Timings.h"
#include "util/Gbk.h"
#include "util/Numeric.h"

#include <algorithm>
#include <sodium.h>

namespace zjh::server {
namespace {

std::string who(std::uint32_t userId, std::uint32_t address, std::uint16_t port) {
    return "user " + std::to_string(userId) + " from " + IsNetFunc::AddressToStr(address) + ":" +
           std::to_string(port);
}

// Table keys tie later requests to the login; they are random so that a stranger cannot guess one.
std::int32_t newTableKey() {
    std::int32_t key = 0;
    while (key == 0)
        key = static_cast<std::int32_t>(RandomU32());
    return key;
}

// A player's budget of one kind of request: a burst of five seconds' worth, then the rate. Only
// players with a session have one, so the buckets are as many as the seats at most.
TokenBuckets perPlayer(int perSecond) {
    return TokenBuckets(5.0 * perSecond, perSecond, std::size_t{1} << 24);
}

} // namespace

GameService::GameService(Accounts& accounts, const Settings& settings, DeckSource deck, Guards* guards)
    : accounts_(accounts), settings_(settings), deck_(std::move(deck)),
      ownGuards_(guards ? nullptr : std::make_unique<Guards>(settings, accounts)),
      guards_(guards ? *guards : *ownGuards_), gate_(accounts, guards_), giftTable_(MakeGiftTable(settings)),
      gifts_(perPlayer(settings.GiftsPerSecond)), chats_(perPlayer(settings.ChatsPerSecond)),
      bets_(perPlayer(settings.BetsPerSecond)), refused_(perPlayer(settings.RefusedPerSecond)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    RegisterHandlers();
}

void GameService::ServeTables(int first, int last) {
    firstTable_ = std::max(1, first);
    lastTable_ = last;
}

void GameService::ReclaimSeats(std::int64_t nowMs, UdpEndpoint& out) {
    std::vector<EndpointKey> elsewhere;
    for (const auto& [key, s] : sessions_)
        if (!accounts_.ClaimSeat(s.UserId)) elsewhere.push_back(key);
    for (const EndpointKey key : elsewhere)
        EndSession(key, "seated at another server meanwhile", LeaveReason::LoggedInElsewhere, nowMs, out);
}

const Table* GameService::TableOf(std::uint32_t userId) const {
    const auto u = byUser_.find(userId);
    if (u == byUser_.end()) return nullptr;
    const auto t = tables_.find(sessions_.at(u->second).TableNumber);
    return t == tables_.end() ? nullptr : t->second.get();
}

Table& GameService::TableNumbered(int number) {
    auto& t = tables_[number];
    if (!t) t = std::make_unique<Table>(number, settings_, accounts_, deck_);
    return *t;
}

std::optional<std::pair<int, int>> GameService::FindSeat(int position) {
    const int asked = position / Table::kSeats;
    const int seat = position % Table::kSeats;
    const int lastTable = lastTable_ ? lastTable_ : settings_.Tables;
    // Table 0 does not exist: a player at position 0 could not be told from a normal round end.
    if (position >= Table::kSeats && asked >= firstTable_ && asked <= lastTable)
        if (const auto s = TableNumbered(asked).FreeSeat(seat)) return std::pair{asked, *s};
    for (int t = firstTable_; t <= lastTable; ++t) {
        const auto it = tables_.find(t);
        if (it == tables_.end()) return std::pair{t, position >= 0 ? seat : 0};
        if (const auto s = it->second->FreeSeat(position >= 0 ? seat : 0)) return std::pair{t, *s};
    }
    return std::nullopt;
}

void GameService::Deliver(std::vector<Outgoing>& records, UdpEndpoint& out) {
    for (const Outgoing& o : records) {
        const auto u = byUser_.find(o.UserId);
        if (u == byUser_.end()) continue;
        const Session& s = sessions_.at(u->second);
        out.Send(s.Address, s.Port, o.Bytes);
    }
    records.clear();
}

void GameService::OnDatagram(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                             std::int64_t nowMs, UdpEndpoint& out) {
    const auto code = gameCode(bytes);
    if (!code) return;
    if (*code == static_cast<std::int32_t>(GameCode::LoginRequest)) {
        Login(address, port, bytes, nowMs, out);
        return;
    }
    const auto it = sessions_.find(KeyOf(address, port));
    if (it == sessions_.end()) {
        if (*code == static_cast<std::int32_t>(GameCode::Heartbeat))
            AnswerStrayHeartbeat(address, port, bytes, nowMs, out);
        return;
    }
    const int tableNumber = it->second.TableNumber;
    dispatch_.Dispatch(bytes, it->second, nowMs, out);
    Deliver(pending_, out);
    EndStoodUp(TableNumbered(tableNumber), nowMs, out);
}

void GameService::Login(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                        std::int64_t nowMs, UdpEndpoint& out) {
    const auto req = decode<LoginRequest>(bytes);
    if (!req) return;
    LoginGate::Attempt attempt{address, port, req->userId, {bytes.begin(), bytes.end()}};
    if (const auto known = gate_.Begin(std::move(attempt), req->password, nowMs))
        LoginChecked(*known, nowMs, out);
    FinishLogins(nowMs, out);
}

void GameService::FinishLogins(std::int64_t nowMs, UdpEndpoint& out) {
    if (gate_.Pending() == 0) return;
    for (const LoginGate::Outcome& o : gate_.Finish(nowMs))
        LoginChecked(o, nowMs, out);
}

void GameService::Refuse(std::uint32_t address, std::uint16_t port, std::uint32_t userId, std::uint8_t result,
                         const char* why, std::int64_t nowMs, UdpEndpoint& out) {
    LoginReply reply;
    reply.result = result;
    const wire::Bytes bytes = encode(reply);
    const bool sent = guards_.Replies.Allow(address, bytes.size(), nowMs) && out.Send(address, port, bytes);
    LogStranger([&] {
        return std::string("login refused: ") + why + who(userId, address, port) +
               (sent ? "" : " (no reply: over the budget of replies to strangers)");
    });
}

void GameService::LoginChecked(const LoginGate::Outcome& checked, std::int64_t nowMs, UdpEndpoint& out) {
    const std::uint32_t address = checked.From.Address;
    const std::uint16_t port = checked.From.Port;
    const auto req = decode<LoginRequest>(checked.From.Request);
    if (!req) return;
    const auto& account = checked.Checked;
    if (!account) {
        Refuse(address, port, req->userId, 1, "wrong account or password for ", nowMs, out);
        return;
    }
    // A login repeated from the same socket (a client's retry) gets the same answer again.
    if (const auto same = sessions_.find(KeyOf(address, port));
        same != sessions_.end() && same->second.UserId == account->UserId) {
        same->second.LastSeenMs = nowMs;
        out.Send(address, port, encode(AcceptedReply(*account, same->second)));
        TableNumbered(same->second.TableNumber).CatchUp(account->UserId, pending_);
        Deliver(pending_, out);
        return;
    }
    // One session per address: whoever logged in from there before gives it up.
    if (sessions_.count(KeyOf(address, port)))
        EndSession(KeyOf(address, port), "replaced", LeaveReason::Left, nowMs, out);
    if (byUser_.contains(account->UserId)) {
        TakeOver(*account, address, port, nowMs, out);
        return;
    }
    if (account->Coins < settings_.MinCoins) {
        Refuse(address, port, req->userId, 2, "too few coins for ", nowMs, out);
        return;
    }

    // Servers sharing the accounts seat a player at one of them at a time.
    if (!accounts_.ClaimSeat(account->UserId)) {
        Refuse(address, port, req->userId, 1, "seated at another server: ", nowMs, out);
        return;
    }
    const auto place = FindSeat(req->position);
    if (!place) {
        accounts_.ReleaseSeat(account->UserId);
        // The client shows result 1 and offers its login again, so the player can try later.
        Refuse(address, port, req->userId, 1, "every table is full for ", nowMs, out);
        return;
    }
    Session s;
    s.Address = address;
    s.Port = port;
    s.UserId = account->UserId;
    s.TableKey = newTableKey();
    s.TableNumber = place->first;
    s.Position = place->first * Table::kSeats + place->second;
    s.LastSeenMs = nowMs;
    s.Name = Utf8ToGbk(account->Name);
    sessions_[KeyOf(address, port)] = s;
    byUser_[s.UserId] = KeyOf(address, port);

    out.Send(address, port, encode(AcceptedReply(*account, s)));
    LogLine([&] {
        return "login: " + who(s.UserId, address, port) + " at position " + std::to_string(s.Position) +
               (s.Position != req->position ? " (asked for " + std::to_string(req->position) + ")" : "");
    });
    TableNumbered(s.TableNumber).Join(place->second, *account, nowMs, pending_);
    Deliver(pending_, out);
    EndStoodUp(TableNumbered(s.TableNumber), nowMs, out);
}

void GameService::TakeOver(const Account& account, std::uint32_t address, std::uint16_t port,
                           std::int64_t nowMs, UdpEndpoint& out) {
    const EndpointKey from = byUser_.at(account.UserId);
    auto node = sessions_.extract(from);
    Session s = node.mapped();
    LogLine([&] {
        return "login: " + who(s.UserId, address, port) + " takes over position " +
               std::to_string(s.Position) + " from " + IsNetFunc::AddressToStr(s.Address) + ":" +
               std::to_string(s.Port);
    });
    // The seat and any hand it was dealt stay as they are; only the socket and the key change, so
    // that nothing the old socket sends counts any more.
    s.Address = address;
    s.Port = port;
    s.TableKey = newTableKey();
    s.LastSeenMs = nowMs;
    node.key() = KeyOf(address, port);
    node.mapped() = s;
    sessions_.insert(std::move(node));
    byUser_[s.UserId] = KeyOf(address, port);
    out.Send(address, port, encode(AcceptedReply(account, s)));
    TableNumbered(s.TableNumber).CatchUp(s.UserId, pending_);
    Deliver(pending_, out);
}

LoginReply GameService::AcceptedReply(const Account& account, const Session& s) const {
    LoginReply reply;
    reply.result = 0;
    reply.player.userId = account.UserId;
    reply.player.name = Utf8ToGbk(account.Name);
    reply.player.headIcon = static_cast<std::uint8_t>(account.Icon);
    reply.player.coins = ClampToInt32(account.Coins);
    reply.player.secondBalance = ClampToInt32(account.Bonus);
    reply.player.position = s.Position;
    reply.tableKey = s.TableKey;
    reply.gifts = giftTable_;
    reply.ante = settings_.Ante;
    reply.oneBetMax = settings_.SingleMax;
    reply.personalMax = settings_.PersonalMax;
    reply.blindUnit = settings_.BlindUnit;
    reply.openUnit = settings_.OpenUnit;
    return reply;
}

void GameService::RegisterHandlers() {
    // Every request must come from its session's user, and carry its table key and position where
    // its record has them; anything else is dropped without a trace.
    const auto owns = [](const Session& s, std::uint32_t userId, std::int32_t tableKey) {
        return userId == s.UserId && tableKey == s.TableKey;
    };
    const auto seated = [owns](const Session& s, std::uint32_t userId, std::int32_t tableKey, int position) {
        return owns(s, userId, tableKey) && position == s.Position;
    };
    dispatch_.On<Heartbeat>([=](const Heartbeat& r, Session& s, std::int64_t nowMs, UdpEndpoint& out) {
        if (!owns(s, r.userId, r.tableKey)) return;
        s.LastSeenMs = nowMs;
        // The answer tells a client at a quiet table that its line still works. It is the
        // heartbeat itself, so it is never bigger than what asked for it, and a few at once at most.
        if (!s.BeatAnswers.Take(nowMs)) return;
        out.Send(s.Address, s.Port, encode(Heartbeat{s.UserId, s.TableKey}));
    });
    dispatch_.On<LogoutRequest>(
        [=, this](const LogoutRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint& out) {
            if (owns(s, r.userId, r.tableKey))
                EndSession(KeyOf(s.Address, s.Port), "logged out", LeaveReason::Left, nowMs, out);
        });
    dispatch_.On<LeaveRequest>(
        [this](const LeaveRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint& out) {
            if (r.userId == s.UserId && r.position == s.Position)
                EndSession(KeyOf(s.Address, s.Port), "left", LeaveReason::Left, nowMs, out);
        });
    dispatch_.On<ReadyRequest>(
        [=, this](const ReadyRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint&) {
            if (!seated(s, r.userId, r.tableKey, r.position)) return;
            s.LastSeenMs = nowMs;
            if (!Allowed(s, bets_, nowMs)) return;
            if (!TableNumbered(s.TableNumber).Ready(s.UserId, nowMs, pending_)) Refused(s, "ready", nowMs);
        });
    dispatch_.On<BetRequest>([=, this](const BetRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint&) {
        if (!seated(s, r.userId, r.tableKey, r.position)) return;
        s.LastSeenMs = nowMs;
        if (!Allowed(s, bets_, nowMs)) return;
        if (!TableNumbered(s.TableNumber).Bet(s.UserId, r.amount, nowMs, pending_)) Refused(s, "bet", nowMs);
    });
    dispatch_.On<LookRequest>([=, this](const LookRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint&) {
        if (!seated(s, r.userId, r.tableKey, r.position)) return;
        s.LastSeenMs = nowMs;
        if (!Allowed(s, bets_, nowMs)) return;
        if (!TableNumbered(s.TableNumber).Look(s.UserId, pending_)) Refused(s, "look", nowMs);
    });
    dispatch_.On<CompareRequest>(
        [=, this](const CompareRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint&) {
            if (!owns(s, r.userId, r.tableKey)) return;
            s.LastSeenMs = nowMs;
            if (!Allowed(s, bets_, nowMs)) return;
            if (!TableNumbered(s.TableNumber).Compare(s.UserId, r.challengedUserId, nowMs, pending_))
                Refused(s, "compare", nowMs);
        });
    dispatch_.On<FoldRequest>([=, this](const FoldRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint&) {
        if (!seated(s, r.userId, r.tableKey, r.position)) return;
        s.LastSeenMs = nowMs;
        if (!Allowed(s, bets_, nowMs)) return;
        if (!TableNumbered(s.TableNumber).Fold(s.UserId, nowMs, pending_)) Refused(s, "fold", nowMs);
    });
    dispatch_.On<TableChat>([=, this](const TableChat& r, Session& s, std::int64_t nowMs, UdpEndpoint& out) {
        s.LastSeenMs = nowMs;
        // An empty line only comes back to its sender (a client's check that the server hears
        // it), so only lines that reach the table count against the budget.
        if (owns(s, r.userId, r.tableKey) && (r.text.empty() || Allowed(s, chats_, nowMs))) Chat(s, r, out);
    });
    dispatch_.On<GiftRequest>(
        [=, this](const GiftRequest& r, Session& s, std::int64_t nowMs, UdpEndpoint& out) {
            s.LastSeenMs = nowMs;
            if (owns(s, r.userId, r.tableKey) && Allowed(s, gifts_, nowMs)) Gift(s, r, nowMs, out);
        });
}

bool GameService::Allowed(const Session& s, TokenBuckets& kind, std::int64_t nowMs) {
    // Requests past either budget are dropped unanswered and unlogged: the player's own client
    // never sends that many, and a line each would let one player fill the log.
    return refused_.Tokens(s.UserId, nowMs) >= 1 && kind.Take(s.UserId, nowMs);
}

void GameService::Refused(const Session& s, const char* what, std::int64_t nowMs) {
    refused_.Take(s.UserId, nowMs);
    LogRepeated("refused request",
                [&] { return std::string("refused ") + what + " of " + who(s.UserId, s.Address, s.Port); });
}

void GameService::Chat(Session& s, const TableChat& r, UdpEndpoint& out) {
    // The name comes from the account, not from the request, and the sender's table key stays private.
    TableChat relay;
    relay.userId = s.UserId;
    relay.name = s.Name;
    relay.text = r.text;
    const wire::Bytes bytesOut = encodeRelayed(relay);
    if (r.text.empty()) {
        out.Send(s.Address, s.Port, bytesOut);
        return;
    }
    for (const std::uint32_t member : TableNumbered(s.TableNumber).Members())
        pending_.push_back({member, bytesOut});
}

void GameService::Gift(Session& s, const GiftRequest& r, std::int64_t nowMs, UdpEndpoint& out) {
    const GiftItem* item = settings_.FindGift(r.giftId);
    if (!item || r.receiverUserId == s.UserId || r.count <= 0) {
        Refused(s, "gift", nowMs);
        return;
    }
    // Who hears of the gift is settled as the request comes, as it would be were the gift made at
    // once; what they hear waits until the gift is durable, which may be after this request.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> told;
    const auto tell = [&](std::uint32_t userId) {
        if (const auto u = byUser_.find(userId); u != byUser_.end())
            told.emplace_back(sessions_.at(u->second).Address, sessions_.at(u->second).Port);
    };
    const auto members = TableNumbered(s.TableNumber).Members();
    for (const std::uint32_t member : members)
        tell(member);
    if (std::find(members.begin(), members.end(), r.receiverUserId) == members.end()) tell(r.receiverUserId);
    GiftGiven g;
    g.giverUserId = s.UserId;
    g.receiverUserId = r.receiverUserId;
    g.giftId = r.giftId;
    g.count = r.count;
    accounts_.Gift(s.UserId, r.receiverUserId, item->Price, r.count,
                   [this, giver = s, g, told = std::move(told), nowMs, &out](const GiftOutcome& o) mutable {
                       if (!o.Fault.empty()) {
                           // The giver's client shows nothing until the notice that never comes: nothing was
                           // spent.
                           LogRepeated("database gift", [&] {
                               return "gift of " + who(giver.UserId, giver.Address, giver.Port) +
                                      " not made: " + o.Fault;
                           });
                           return;
                       }
                       if (!o.Made) {
                           Refused(giver, "gift (cannot pay or no receiver)", nowMs);
                           return;
                       }
                       out.Send(giver.Address, giver.Port, encode(GiftAck{}));
                       g.giverCoins = ClampToInt32(o.Made->Giver.Coins);
                       g.giverSecondBalance = ClampToInt32(o.Made->Giver.Bonus);
                       g.receiverCoins = ClampToInt32(o.Made->Receiver.Coins);
                       g.receiverSecondBalance = ClampToInt32(o.Made->Receiver.Bonus);
                       const wire::Bytes notice = encode(g);
                       for (const auto& [address, port] : told)
                           out.Send(address, port, notice);
                       LogLine([&] {
                           return "gift: user " + std::to_string(g.giverUserId) + " gives " +
                                  std::to_string(g.count) + " x gift " + std::to_string(g.giftId) +
                                  " to user " + std::to_string(g.receiverUserId);
                       });
                   });
}

void GameService::EndSession(EndpointKey key, const char* reason, LeaveReason why, std::int64_t nowMs,
                             UdpEndpoint& out) {
    const auto it = sessions_.find(key);
    if (it == sessions_.end()) return;
    const Session s = it->second;
    LogLine(
        [&] { return std::string("session ends (") + reason + "): " + who(s.UserId, s.Address, s.Port); });
    std::vector<Outgoing> records;
    TableNumbered(s.TableNumber).Leave(s.UserId, nowMs, records, why);
    // The leaving player's records still reach them; then the session goes.
    Deliver(records, out);
    byUser_.erase(s.UserId);
    sessions_.erase(key);
    try {
        accounts_.ReleaseSeat(s.UserId);
    } catch (const DatabaseError& e) {
        // The claim stays this server's until it stops or restarts: the player may only sit here.
        LogRepeated("database claim", [&] {
            return "the seat claim of user " + std::to_string(s.UserId) + " stays: " + e.what();
        });
    }
    EndStoodUp(TableNumbered(s.TableNumber), nowMs, out);
}

void GameService::EndStoodUp(Table& table, std::int64_t nowMs, UdpEndpoint& out) {
    // Their seat is already gone, so ending the session sends nothing more.
    for (const std::uint32_t userId : table.TakeStoodUp())
        if (const auto u = byUser_.find(userId); u != byUser_.end())
            EndSession(u->second, "absent too long", LeaveReason::Absent, nowMs, out);
}

void GameService::AnswerStrayHeartbeat(std::uint32_t address, std::uint16_t port,
                                       std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                                       UdpEndpoint& out) {
    const auto beat = decode<Heartbeat>(bytes);
    // A client still waiting for its login's answer beats with no table key: nothing to tell it.
    // Nor is the socket a player came back from told anything: the player is seated elsewhere.
    if (!beat || beat->tableKey == 0 || byUser_.contains(beat->userId)) return;
    PlayerLeft gone;
    gone.position = -1;
    gone.reason = LeaveReason::NoSession;
    const wire::Bytes reply = encode(gone);
    // No bigger than the heartbeat and within the budget of replies to strangers: nothing to reflect.
    if (guards_.Replies.Allow(address, reply.size(), nowMs)) out.Send(address, port, reply);
}

void GameService::Tick(std::int64_t nowMs, UdpEndpoint& out) {
    FinishLogins(nowMs, out);
    const std::int64_t limit = std::int64_t{settings_.HeartbeatTimeoutSeconds} * 1000;
    std::vector<EndpointKey> silent;
    for (const auto& [key, s] : sessions_)
        if (nowMs - s.LastSeenMs >= limit) silent.push_back(key);
    for (const EndpointKey key : silent)
        EndSession(key, "silent too long", LeaveReason::Silent, nowMs, out);
    for (auto& [number, table] : tables_)
        table->Tick(nowMs, pending_);
    Deliver(pending_, out);
    for (auto& [number, table] : tables_)
        EndStoodUp(*table, nowMs, out);
}

} // namespace zjh::server
