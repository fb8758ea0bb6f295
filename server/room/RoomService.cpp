/*
 * Runs the room protocol on one UDP port: logins checked through a login gate, one chat room per
 * game table, the room's two speaker slots, gifts paid through Accounts, and the removal of silent
 * members. members_ maps each user to its Member (address, port, connection id, room) and rooms_
 * maps a table to its member list and speakers; a room exists only while it has members. Requests
 * other than a login must come from the member's recorded address and port, with the table number
 * given at login, and most also with the connection id handed out then. nowMs_ changes only in
 * Tick, so each handler and the media relay work with the time of the last Tick, which also
 * finishes logins still waiting. MediaMemberOf gives the relay its view of a member.
 */
#include "server/room/RoomService.h"

#include "room/uavProtocol.h"
#include "server/core/GiftCatalogue.h"
#include "server/core/Log.h"
#include "server/core/RandomPool.h"
#include "util/Gbk.h"
#include "util/Numeric.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace zjh::server {

namespace {

// Builds the log label for a user and the endpoint a datagram came from.
std::string Who(std::uint32_t userId, std::uint32_t address, std::uint16_t port) {
    return "user " + std::to_string(userId) + " from " + IsNetFunc::AddressToStr(address) + ":" +
           std::to_string(port);
}

// A line of nothing but blanks and control characters shows nothing; the panel tells its player
// that such a line cannot be sent, so it is treated like an empty one.
bool ShowsNothing(std::string_view text) {
    // An empty text is all_of over nothing and so shows nothing too.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

// A connection id no one can guess, so that a sender who knows a user id still cannot act for it.
std::uint32_t NewConnId() {
    // Draws again until the value is not 0, so no member is ever handed connection id 0.
    std::uint32_t id = 0;
    while (id == 0)
        id = RandomU32();
    return id;
}

// The one login refusal, built once when the service is constructed and sent unchanged each time;
// result 1 is the refusal.
std::vector<std::uint8_t> RefusalBytes(const GiftTable& gifts) {
    RoomLoginReply reply;
    reply.gifts = gifts;
    reply.result = 1;
    return encode(reply);
}

} // namespace

// A service given no guards builds its own and owns them; guards_ refers to whichever set is in
// use. refusal_ is built from giftTable_, so giftTable_ must be initialised first.
RoomService::RoomService(Accounts& accounts, const Settings& settings, std::uint16_t roomPort, Guards* guards)
    : accounts_(accounts), settings_(settings), roomPort_(roomPort),
      ownGuards_(guards ? nullptr : std::make_unique<Guards>(settings, accounts)),
      guards_(guards ? *guards : *ownGuards_), gate_(accounts, guards_), giftTable_(MakeGiftTable(settings)),
      refusal_(RefusalBytes(giftTable_)) {
    using Out = UdpEndpoint&;
    dispatch_.On<RoomLogin>([this](const RoomLogin& r, std::uint32_t address, std::uint16_t port, Out out) {
        OnLogin(address, port, r, out);
    });
    dispatch_.On<RoomChat>([this](const RoomChat& r, std::uint32_t address, std::uint16_t port, Out out) {
        // Chat carries no connection id; it is taken only when the address, port and table number
        // match the sender's membership.
        if (FromSender(address, port, static_cast<std::uint32_t>(r.userId), r.tableNumber)) OnChat(r, out);
    });
    dispatch_.On<GiftSend>([this](const GiftSend& r, std::uint32_t address, std::uint16_t port, Out out) {
        // The gift request is recast as a header so that it passes the same connection-id check as
        // the header-only requests.
        const RoomHeader header{RoomCode::GiftSend, r.tableNumber, r.userId, r.connId};
        if (Member* m = Authenticated(address, port, header)) OnGift(*m, r, out);
    });
    // The header-only requests; a keep-alive only refreshes the member, which Authenticated does.
    const auto onHeader = [this](RoomCode code, std::function<void(Member&, Out)> act) {
        dispatch_.On<RoomHeader>(
            code, [this, act](const RoomHeader& r, std::uint32_t address, std::uint16_t port, Out out) {
                if (Member* m = Authenticated(address, port, r)) act(*m, out);
            });
    };
    onHeader(RoomCode::Logout, [this](Member& m, Out out) { Remove(m.userId, out, "left"); });
    onHeader(RoomCode::KeepAlive, [](Member&, Out) {});
    onHeader(RoomCode::MicUp, [this](Member& m, Out out) { OnMic(m, true, out); });
    onHeader(RoomCode::MicDown, [this](Member& m, Out out) { OnMic(m, false, out); });
}

void RoomService::OnDatagram(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                             UdpEndpoint& out) {
    // Replies of the service itself and unknown codes find no handler.
    dispatch_.Dispatch(bytes, address, port, out);
}

void RoomService::OnMediaDatagram(std::uint8_t slot, std::uint32_t address, std::uint16_t port,
                                  std::span<std::uint8_t> bytes, UdpEndpoint& out) {
    // The relay gets the time of the last Tick, not the time the datagram arrived.
    relay_.OnDatagram(slot, address, port, bytes, out, nowMs_);
}

// Gives nothing for a user who is not a member, or whose room is gone.
std::optional<MediaMember> RoomService::MediaMemberOf(std::uint32_t userId) const {
    const auto it = members_.find(userId);
    if (it == members_.end()) return std::nullopt;
    const Member& m = it->second;
    const auto room = rooms_.find(m.table);
    if (room == rooms_.end()) return std::nullopt;
    // The room link's connection id is the member's media key too.
    return MediaMember{m.table, m.address, m.connId, room->second.speakers};
}

RoomService::Member* RoomService::FromSender(std::uint32_t address, std::uint16_t port, std::uint32_t userId,
                                             std::int32_t table) {
    const auto it = members_.find(userId);
    if (it == members_.end()) return nullptr;
    Member& m = it->second;
    // `says` is the table number the member sent at login, which may differ from the room it was
    // put in; requests must repeat that number.
    if (m.address != address || m.port != port || m.says != table) return nullptr;
    // Any request that passes this check counts as a sign of life for the heartbeat timeout in
    // Tick.
    m.heardMs = nowMs_;
    return &m;
}

RoomService::Member* RoomService::Authenticated(std::uint32_t address, std::uint16_t port,
                                                const RoomHeader& header) {
    const auto it = members_.find(header.userId);
    // The connection id is checked first, then the sender and table number through FromSender.
    if (it == members_.end() || it->second.connId != header.connId) return nullptr;
    return FromSender(address, port, header.userId, header.tableNumber);
}

void RoomService::OnLogin(std::uint32_t address, std::uint16_t port, const RoomLogin& login,
                          UdpEndpoint& out) {
    // The attempt keeps the whole encoded login, so LoginChecked can decode it again once the gate
    // is done, whether that happens now or in a later FinishLogins.
    LoginGate::Attempt attempt{address, port, login.userId, encode(login)};
    // The gate answers at once when it already knows the account; other attempts stay pending and
    // are finished below or by Tick.
    if (const auto known = gate_.Begin(std::move(attempt), login.password, nowMs_)) LoginChecked(*known, out);
    FinishLogins(out);
}

std::int32_t RoomService::RoomFor(const RoomLogin& login) const {
    // A seat at a game table decides the room when the table lookup is set and knows the user.
    if (tableOf_)
        if (const auto seated = tableOf_(login.userId)) return *seated;
    // Not seated yet: the table the game service seats the same position at when it is free.
    // Positions below 6 and beyond the last table go to table 1 there.
    if (login.tableNumber >= 1 && login.tableNumber <= settings_.Tables) return login.tableNumber;
    return 1;
}

void RoomService::FinishLogins(UdpEndpoint& out) {
    // Nothing to collect when no login is waiting on the gate.
    if (gate_.Pending() == 0) return;
    for (const LoginGate::Outcome& o : gate_.Finish(nowMs_))
        LoginChecked(o, out);
}

void RoomService::Refuse(std::uint32_t address, std::uint16_t port, std::uint32_t userId, const char* why,
                         UdpEndpoint& out) {
    const auto& bytes = refusal_;
    // A reply is sent only while the per-address budget of replies allows its size; the refusal is
    // logged either way.
    const bool sent = guards_.Replies.Allow(address, bytes.size(), nowMs_) && out.Send(address, port, bytes);
    LogStranger([&] {
        return "room: login refused for " + Who(userId, address, port) + ": " + why +
               (sent ? "" : " (no reply: over the budget of replies to strangers)");
    });
}

void RoomService::LoginChecked(const LoginGate::Outcome& checked, UdpEndpoint& out) {
    const std::uint32_t address = checked.From.Address;
    const std::uint16_t port = checked.From.Port;
    const auto decoded = decode<RoomLogin>(checked.From.Request);
    // A request that no longer decodes gets no answer at all.
    if (!decoded) return;
    const RoomLogin& login = *decoded;
    const auto& account = checked.Checked;
    if (!account) return Refuse(address, port, login.userId, "wrong account or password", out);
    RoomLoginReply reply;
    reply.gifts = giftTable_;
    const std::int32_t table = RoomFor(login);

    // A second login moves the member: the old address stops speaking for it.
    if (const auto old = members_.find(login.userId); old != members_.end() && old->second.table != table) {
        Remove(login.userId, out, "moved to another table");
    }
    Room& room = rooms_[table];
    const bool present = members_.contains(login.userId);
    if (!present && room.members.size() >= kRoomSize) {
        // The room may have been created by the lookup just above; an empty one is not left
        // behind.
        if (room.members.empty()) rooms_.erase(table);
        return Refuse(address, port, login.userId, "the room is full", out);
    }
    Member& m = members_[login.userId];
    m.userId = login.userId;
    m.table = table;
    m.says = login.tableNumber;
    m.address = address;
    m.port = port;
    // A fresh id on every login, so requests signed with an earlier login's id stop being
    // accepted.
    m.connId = NewConnId();
    m.heardMs = nowMs_;
    m.name = Utf8ToGbk(account->Name);
    // A member already present keeps its place in the room's list instead of being added twice.
    if (!present) room.members.push_back(m.userId);

    reply.roomUserId = static_cast<std::int32_t>(m.userId);
    // Coins beyond the int32 range are clamped to it for the reply.
    reply.coins = ClampToInt32(account->Coins);
    reply.connId = m.connId;
    reply.speakers = Slots(room);
    out.Send(address, port, encode(reply));
    LogLine(
        [&] { return "room: " + Who(m.userId, address, port) + " joined room " + std::to_string(m.table); });
    // The whole room, the newcomer included, gets the new list.
    SendUserList(room, out);
}

void RoomService::OnChat(const RoomChat& chat, UdpEndpoint& out) {
    // The member exists: FromSender found it before this handler ran.
    const Member& m = members_.at(static_cast<std::uint32_t>(chat.userId));
    // The relayed line names the member's room, not the table number the request gave.
    RoomChat relayed{m.table, chat.userId, chat.text};
    if (ShowsNothing(chat.text)) {
        // The refusal: an empty line back to the sender alone.
        relayed.text.clear();
        out.Send(m.address, m.port, encodeRelayed(relayed));
        return;
    }
    // Everyone in the room, the sender included, gets the line.
    SendToRoom(rooms_.at(m.table), encodeRelayed(relayed), out);
}

void RoomService::OnMic(Member& member, bool up, UdpEndpoint& out) {
    Room& room = rooms_.at(member.table);
    // Taking a slot uses the first free one in slot order.
    auto held = std::find(room.speakers.begin(), room.speakers.end(), member.userId);
    auto free = std::find(room.speakers.begin(), room.speakers.end(), 0u);
    bool changed = false;
    // Example: with speakers {5, 0}, user 7 asking to speak makes them {5, 7} and the room is
    // told; user 9 asking next finds no free slot and alone gets the state back.
    if (up && held == room.speakers.end() && free != room.speakers.end()) {
        *free = member.userId;
        changed = true;
    } else if (!up && held != room.speakers.end()) {
        *held = 0;
        changed = true;
    }
    // Everyone learns of a change; a request that changes nothing is answered to its sender, so a
    // player whose request came too late sees who holds the slots.
    const auto state = MicStateBytes(room);
    if (changed) {
        LogLine([&] {
            return "room: user " + std::to_string(member.userId) + (up ? " took" : " gave up") +
                   " a speaker slot";
        });
        SendToRoom(room, state, out);
    } else {
        out.Send(member.address, member.port, state);
    }
}

void RoomService::OnGift(Member& member, const GiftSend& gift, UdpEndpoint& out) {
    Room& room = rooms_.at(member.table);
    const auto receiver = static_cast<std::uint32_t>(gift.receiverUserId);
    const GiftItem* item = settings_.FindGift(gift.giftId);
    // One gift per request whatever count it names: the panel offers no count.
    const bool inRoom = std::find(room.members.begin(), room.members.end(), receiver) != room.members.end();
    // A gift is made only when it is in the catalogue, has a positive price, and goes to another
    // member of the giver's room.
    if (!item || item->Price <= 0 || !inRoom || receiver == member.userId) {
        LogLine([&] { return "room: gift refused for user " + std::to_string(member.userId); });
        return;
    }
    // The room as it is now hears of the gift once it is durable, which may be after this request.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> told;
    // The addresses are taken now; anyone who joins before the payment completes is not told of
    // it.
    for (const std::uint32_t id : room.members)
        told.emplace_back(members_.at(id).address, members_.at(id).port);
    GiftNotice notice;
    notice.giverUserId = static_cast<std::int32_t>(member.userId);
    notice.receiverUserId = gift.receiverUserId;
    notice.giftId = item->Id;
    // The count is always 1. The callback gets either a fault, no result when the giver cannot
    // pay, or the new balances of both sides.
    accounts_.Gift(member.userId, receiver, item->Price, 1,
                   [notice, told = std::move(told), &out](const GiftOutcome& o) mutable {
                       const std::string giver = std::to_string(notice.giverUserId);
                       if (!o.Fault.empty()) {
                           // Database faults are logged under one repeated key rather than line by
                           // line.
                           LogRepeated("database gift", [&] {
                               return "room: gift of user " + giver + " not made: " + o.Fault;
                           });
                           return;
                       }
                       if (!o.Made) {
                           LogLine([&] { return "room: gift refused for user " + giver + ": cannot pay"; });
                           return;
                       }
                       LogLine([&] {
                           return "room: user " + giver + " gave gift " + std::to_string(notice.giftId) +
                                  " to user " + std::to_string(notice.receiverUserId);
                       });
                       // Both balances are clamped to the int32 range of the notice.
                       notice.receiverCoins = ClampToInt32(o.Made->Receiver.Coins);
                       notice.giverCoins = ClampToInt32(o.Made->Giver.Coins);
                       const auto bytes = encode(notice);
                       for (const auto& [address, port] : told)
                           out.Send(address, port, bytes);
                   });
}

// The room a member was put in, or nothing for a user who is not a member.
std::optional<std::int32_t> RoomService::RoomOf(std::uint32_t userId) const {
    const auto it = members_.find(userId);
    if (it == members_.end()) return std::nullopt;
    return it->second.table;
}

void RoomService::Tick(std::int64_t nowMs, UdpEndpoint& out) {
    // The time is set first, so the logins finished here and the removals below use it.
    nowMs_ = nowMs;
    FinishLogins(out);
    // Example: with HeartbeatTimeoutSeconds 30 the limit is 30000 ms, and a member last heard at
    // 10000 ms is removed by the first Tick at 40000 ms or later.
    const std::int64_t limit = static_cast<std::int64_t>(settings_.HeartbeatTimeoutSeconds) * 1000;
    std::vector<std::uint32_t> silent;
    for (auto& [id, m] : members_) {
        // A member never heard from is counted from this Tick, so it is never removed on the Tick
        // that first sees it.
        if (!m.heardMs) m.heardMs = nowMs;
        if (nowMs - *m.heardMs >= limit) silent.push_back(id);
    }
    // Ids are gathered first because Remove erases from members_, which would break the loop
    // above.
    for (const std::uint32_t id : silent)
        Remove(id, out, "timed out");
    relay_.Tick(nowMs);
}

void RoomService::Remove(std::uint32_t userId, UdpEndpoint& out, const char* why) {
    const auto it = members_.find(userId);
    if (it == members_.end()) return;
    const std::int32_t table = it->second.table;
    LogLine([&] { return "room: " + Who(userId, it->second.address, it->second.port) + " " + why; });
    members_.erase(it);
    // The relay drops the member's subscriptions in the room it leaves.
    relay_.Forget(userId, table);
    Room& room = rooms_.at(table);
    std::erase(room.members, userId);
    // The last member leaving takes the room with it, and nobody is left to tell.
    if (room.members.empty()) {
        rooms_.erase(table);
        return;
    }
    const auto slot = std::find(room.speakers.begin(), room.speakers.end(), userId);
    // A freed speaker slot is announced before the new member list.
    if (slot != room.speakers.end()) {
        *slot = 0;
        SendToRoom(room, MicStateBytes(room), out);
    }
    SendUserList(room, out);
}

void RoomService::SendToRoom(const Room& room, std::span<const std::uint8_t> bytes, UdpEndpoint& out) {
    // Every room member is in members_: Remove takes a member out of both maps together.
    for (const std::uint32_t id : room.members) {
        const Member& m = members_.at(id);
        out.Send(m.address, m.port, bytes);
    }
}

void RoomService::SendUserList(const Room& room, UdpEndpoint& out) {
    RoomUserList list;
    for (const std::uint32_t id : room.members) {
        // The list never holds more than kRoomSize names, because login refuses newcomers to a
        // full room.
        const auto i = static_cast<std::size_t>(list.count++);
        list.userIds[i] = static_cast<std::int32_t>(id);
        list.names[i] = members_.at(id).name;
    }
    SendToRoom(room, encode(list), out);
}

std::vector<std::uint8_t> RoomService::MicStateBytes(const Room& room) const {
    return encode(MicState{Slots(room)});
}

std::array<SpeakerSlot, 2> RoomService::Slots(const Room& room) const {
    std::array<SpeakerSlot, 2> speakers;
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        SpeakerSlot& slot = speakers[i];
        // Slot i's media port follows the room port. Example: room port 9000 gives media ports
        // 9001 and 9002. A room port of 0 gives 0 for both.
        slot.mediaPort = roomPort_ == 0 ? 0 : static_cast<std::uint16_t>(roomPort_ + 1 + i);
        if (const std::uint32_t id = room.speakers[i]; id != 0) {
            slot.userId = static_cast<std::int32_t>(id);
            // A speaker is always a member, since Remove frees the slot of anyone who leaves.
            slot.nickName = members_.at(id).name;
        }
    }
    return speakers;
}

} // namespace zjh::server
