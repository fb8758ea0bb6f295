#include "server/bot/BotRoom.h"

#include "util/Gbk.h"

namespace zjh::server {

BotRoom::BotRoom(BotAccount account, BotRoomOptions options)
    : account_(std::move(account)), options_(options), thanks_(options.seed, options.thanks) {
    using Now = std::int64_t;
    dispatch_.On<RoomLoginReply>([this](const RoomLoginReply& r, Now nowMs) { OnLoginReply(r, nowMs); });
    dispatch_.On<GiftNotice>([this](const GiftNotice& r, Now nowMs) { OnGift(r, nowMs); });
    dispatch_.On<MicState>([this](const MicState& r, Now nowMs) { OnMicState(r, nowMs); });
    // The user list and the chat of others ask nothing of a bot.
}

void BotRoom::Join(std::int32_t tableNumber, std::int64_t nowMs) {
    state_ = BotRoomState::Joining;
    table_ = tableNumber;
    connId_ = 0;
    speakingPort_.reset();
    micAskedMs_.reset();
    logoutsLeft_ = 0;
    sayAtMs_.reset();
    SendLogin(nowMs);
}

void BotRoom::SendLogin(std::int64_t nowMs) {
    Queue(encode(RoomLogin{table_, account_.userId, account_.password}));
    loginSentMs_ = nowMs;
}

void BotRoom::Leave(std::int64_t nowMs) {
    if (state_ != BotRoomState::Joining && state_ != BotRoomState::InRoom) return;
    // A login still unanswered may have been taken all the same; its logout carries no connection
    // id then, and the service lets that member time out.
    state_ = BotRoomState::Outside;
    sayAtMs_.reset();
    speakingPort_.reset();
    Queue(Header(RoomCode::Logout));
    logoutsLeft_ = kLogoutCopies - 1;
    logoutSentMs_ = nowMs;
}

std::vector<wire::Bytes> BotRoom::TakeOutgoing() {
    std::vector<wire::Bytes> out;
    out.swap(outgoing_);
    return out;
}

wire::Bytes BotRoom::Header(RoomCode code) const {
    return encode(RoomHeader{code, table_, account_.userId, connId_});
}

bool BotRoom::IsSelf(std::int32_t userId) const {
    return userId >= 0 && (userId == roomUserId_ || static_cast<std::uint32_t>(userId) == account_.userId);
}

void BotRoom::OnDatagram(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    dispatch_.Dispatch(bytes, nowMs);
}

void BotRoom::OnLoginReply(const RoomLoginReply& r, std::int64_t nowMs) {
    // A reply that comes after the logout belongs to a login that is over.
    if (state_ != BotRoomState::Joining && state_ != BotRoomState::InRoom) return;
    if (r.result != 0) {
        // A refusal answers the login still waiting; one that follows an accepted login leaves the
        // bot where it is.
        if (state_ == BotRoomState::Joining) state_ = BotRoomState::Refused;
        return;
    }
    const bool joined = state_ == BotRoomState::Joining;
    state_ = BotRoomState::InRoom;
    connId_ = r.connId;
    roomUserId_ = r.roomUserId;
    keepAliveMs_ = nowMs;
    if (joined && options_.speak) OnMicState(MicState{r.speakers}, nowMs);
}

void BotRoom::OnMicState(const MicState& r, std::int64_t nowMs) {
    if (state_ != BotRoomState::InRoom) return;
    speakingPort_.reset();
    bool freeSlot = false;
    for (const SpeakerSlot& slot : r.speakers) {
        if (IsSelf(slot.userId)) speakingPort_ = slot.mediaPort;
        freeSlot = freeSlot || slot.userId == 0;
    }
    if (options_.speak && !speakingPort_ && freeSlot) AskForMic(nowMs);
}

void BotRoom::AskForMic(std::int64_t nowMs) {
    // The service answers with the speaker list; asking again at once would only flood it.
    if (micAskedMs_ && nowMs - *micAskedMs_ < kMicRetryMs) return;
    Queue(Header(RoomCode::MicUp));
    micAskedMs_ = nowMs;
}

void BotRoom::OnGift(const GiftNotice& r, std::int64_t nowMs) {
    if (state_ != BotRoomState::InRoom || !IsSelf(r.receiverUserId) || IsSelf(r.giverUserId)) return;
    const auto line = thanks_.OnGift(nowMs);
    if (!line || sayAtMs_) return;
    line_ = Utf8ToGbk(*line);
    sayAtMs_ = nowMs + options_.thanksDelayMs;
}

void BotRoom::Tick(std::int64_t nowMs) {
    if (logoutsLeft_ > 0 && nowMs - logoutSentMs_ >= kLogoutGapMs) {
        Queue(Header(RoomCode::Logout));
        --logoutsLeft_;
        logoutSentMs_ = nowMs;
    }
    if (state_ == BotRoomState::Joining && nowMs - loginSentMs_ >= kRetryMs) SendLogin(nowMs);
    if (state_ != BotRoomState::InRoom) return;
    if (nowMs - keepAliveMs_ >= kKeepAliveMs) {
        Queue(Header(RoomCode::KeepAlive));
        keepAliveMs_ = nowMs;
    }
    if (sayAtMs_ && nowMs >= *sayAtMs_) {
        Queue(encode(RoomChat{table_, static_cast<std::int32_t>(account_.userId), line_}));
        sayAtMs_.reset();
    }
}

} // namespace zjh::server
