/*
 * Checks and forwards the datagrams of the two speaker slots' media ports, keeping one Stream for
 * each slot of each room. OnDatagram decodes every datagram and checks it against the member the
 * lookup returns, then passes it by kind to OnMedia, OnKeyRequest or OnSubscribe. A Stream holds
 * the slot's subscribers, the current speaker's replay windows and rate budgets, and where that
 * speaker's video comes from; OnMedia resets these whenever the speaker or its key changes. Key
 * requests from listeners, and subscribers who newly take video, both go through RequestKeyFrame,
 * which throttles them per slot. Tick expires subscriptions that were not refreshed, and Forget
 * drops a member's subscriptions when it leaves a room.
 */
#include "server/room/MediaRelay.h"

#include <algorithm>

namespace zjh::server {

void MediaRelay::OnDatagram(std::uint8_t slot, std::uint32_t address, std::uint16_t port,
                            std::span<std::uint8_t> bytes, UdpEndpoint& out, std::int64_t nowMs) {
    // Every datagram is counted as received before any check, so received equals forwarded plus
    // key requests, subscribes and Dropped().
    ++counters_.received;
    const auto record = media::Decode(bytes);
    if (!record || record->header.kind == media::Kind::SlotState) {
        // A slot state is the relay's own answer: coming in, it can only be a reflection.
        ++counters_.malformed;
        return;
    }
    const media::Header& h = record->header;
    // A header may name kAnySlot and is then taken as the slot of the port it arrived on.
    if (h.slot != media::kAnySlot && h.slot != slot) {
        ++counters_.wrongPort;
        return;
    }
    // User id 0 is never looked up and always counts as a stranger. The member must match both the
    // key and the source address; the port is not checked.
    const auto member = h.userId == 0 ? std::nullopt : lookup_(h.userId);
    if (!member || member->key != h.key || member->address != address) {
        ++counters_.stranger;
        return;
    }
    // Any kind that decodes and is not media or a key request is handled as a subscribe.
    if (h.kind == media::Kind::Audio || h.kind == media::Kind::Video)
        OnMedia(slot, h, *member, address, port, bytes, out, nowMs);
    else if (h.kind == media::Kind::KeyRequest)
        OnKeyRequest(slot, h, *member, out, nowMs);
    else
        OnSubscribe(slot, h, *member, address, port, out, nowMs);
}

// A token bucket whose tokens are bytes, refilled at `rate` per second and capped at `burst`.
// Example: with 100 tokens, 50 ms at 8000 B/s adds 400, giving 500; a 300-byte record passes and
// leaves 200, and a second 300-byte record in the same millisecond is refused with the 200 kept. A
// refused record costs nothing, but the refill time still moves on.
bool MediaRelay::WithinRate(Flow& f, std::size_t bytes, std::int64_t rate, std::int64_t burst,
                            std::int64_t nowMs) {
    // A clock that goes backwards adds no tokens.
    const std::int64_t elapsed = std::max<std::int64_t>(nowMs - f.refilledMs, 0);
    f.refilledMs = nowMs;
    f.rateTokens = std::min<double>(static_cast<double>(burst), f.rateTokens + elapsed * rate / 1000.0);
    if (f.rateTokens < static_cast<double>(bytes)) return false;
    f.rateTokens -= static_cast<double>(bytes);
    return true;
}

void MediaRelay::OnMedia(std::uint8_t slot, const media::Header& h, const MediaMember& m,
                         std::uint32_t address, std::uint16_t port, std::span<std::uint8_t> bytes,
                         UdpEndpoint& out, std::int64_t nowMs) {
    // Only the speaker who holds this slot in its own room may send on it, so the sender's userId
    // must equal the slot's holder.
    const std::size_t index = slot - media::kFirstSlot;
    if (m.speakers[index] != h.userId) {
        ++counters_.notSpeaker;
        return;
    }
    Stream& s = rooms_[m.room][index];
    if (s.speaker != h.userId || s.key != h.key) {
        // A new speaker, or the same one after a new login: its numbers start afresh.
        s.speaker = h.userId;
        s.key = h.key;
        // A new flow starts with a full burst and an empty window, so the new speaker's first
        // records are neither refused by rate nor taken as replays of the old speaker's numbers.
        s.audio = Flow{{}, kBurstBytes, nowMs};
        s.video = Flow{{}, kVideoBurstBytes, nowMs};
        s.videoAddress = 0;
        s.videoPort = 0;
    }
    const bool video = h.kind == media::Kind::Video;
    Flow& flow = video ? s.video : s.audio;
    // Repeats first, so that a replayed record costs the speaker none of its rate.
    if (!flow.window.Accept(h.sequence)) {
        ++counters_.replayed;
        return;
    }
    if (!WithinRate(flow, bytes.size(), video ? kVideoRateBytesPerSecond : kRateBytesPerSecond,
                    video ? kVideoBurstBytes : kBurstBytes, nowMs)) {
        ++counters_.overRate;
        return;
    }
    ++counters_.forwarded;
    if (video) {
        // The source of the latest accepted video is where RequestKeyFrame sends its requests.
        s.videoAddress = address;
        s.videoPort = port;
    }
    // Listeners learn the slot, never the speaker's key.
    bytes[media::kSlotOffset] = slot;
    // The slot byte is also written here, so a record that named kAnySlot reaches listeners naming
    // its real slot.
    std::fill_n(bytes.begin() + media::kKeyOffset, 4, std::uint8_t{0});
    const std::uint8_t wanted = video ? media::kWantVideo : media::kWantAudio;
    for (const Subscriber& sub : s.subscribers) {
        // The speaker never gets its own records back, and each listener gets only the kinds its
        // wants bits ask for.
        if (sub.userId == h.userId || !(sub.wants & wanted)) continue;
        if (out.Send(sub.address, sub.port, bytes)) ++counters_.sent;
    }
}

void MediaRelay::OnKeyRequest(std::uint8_t slot, const media::Header& h, const MediaMember& m,
                              UdpEndpoint& out, std::int64_t nowMs) {
    // Key requests are looked up by the member's room, so a listener can only reach the speaker of
    // its own room's slot.
    const std::size_t index = slot - media::kFirstSlot;
    Stream& s = rooms_[m.room][index];
    const auto sub = std::find_if(s.subscribers.begin(), s.subscribers.end(),
                                  [&](const Subscriber& x) { return x.userId == h.userId; });
    // Only a listener who takes the slot's video may ask; anyone else is a stranger to it.
    if (sub == s.subscribers.end() || !(sub->wants & media::kWantVideo) || h.userId == m.speakers[index]) {
        ++counters_.stranger;
        return;
    }
    RequestKeyFrame(slot, s, m.speakers[index], out, nowMs);
}

void MediaRelay::RequestKeyFrame(std::uint8_t slot, Stream& s, std::uint32_t holder, UdpEndpoint& out,
                                 std::int64_t nowMs) {
    // A videoPort of 0 means no video has come since the stream was last reset. A stream still
    // holding another speaker's numbers is not asked either. Example: with a gap of 1000 ms, a
    // request at 1000 ms is sent, one at 1800 ms is dropped and one at 2000 ms is sent.
    if (s.videoPort == 0 || s.speaker != holder ||
        (s.keyRequested && nowMs - s.keyRequestedMs < kKeyRequestGapMs))
        return;
    s.keyRequested = true;
    s.keyRequestedMs = nowMs;
    // The request carries no user and no key; only its sequence number, which grows with each
    // request, tells one request from the next.
    const media::Header request{media::Kind::KeyRequest, slot, 0, 0, 0, ++s.keySequence, 0};
    std::array<std::uint8_t, media::kHeaderSize> record{};
    media::WriteHeader(request, record);
    ++counters_.keyRequests;
    if (out.Send(s.videoAddress, s.videoPort, record)) ++counters_.sent;
}

void MediaRelay::OnSubscribe(std::uint8_t slot, const media::Header& h, const MediaMember& m,
                             std::uint32_t address, std::uint16_t port, UdpEndpoint& out,
                             std::int64_t nowMs) {
    ++counters_.subscribes;
    const std::size_t index = slot - media::kFirstSlot;
    Stream& stream = rooms_[m.room][index];
    auto& subs = stream.subscribers;
    auto it =
        std::find_if(subs.begin(), subs.end(), [&](const Subscriber& s) { return s.userId == h.userId; });
    bool newlyVideo = false;
    // Flags of 0 unsubscribe. The slot state is still sent back without spending a token, even to
    // someone who had no subscription.
    if (h.flags == 0) {
        if (it != subs.end()) subs.erase(it);
    } else {
        // A new Subscriber has refreshedMs 0, so the refill below fills its budget to
        // kStatesPerSecond at once.
        if (it == subs.end()) it = subs.insert(subs.end(), Subscriber{h.userId});
        // A listener who starts taking video needs a key frame before it can show anything.
        newlyVideo = (h.flags & media::kWantVideo) && !(it->wants & media::kWantVideo) &&
                     h.userId != m.speakers[index];
        // The state budget refills with time; a member who asks too often just goes unanswered.
        const std::int64_t elapsed = std::max<std::int64_t>(nowMs - it->refreshedMs, 0);
        // Example: 4 subscribes in a burst are answered and the fifth is not; 250 ms later one
        // more token has come back.
        it->stateTokens =
            std::min<double>(kStatesPerSecond, it->stateTokens + elapsed * kStatesPerSecond / 1000.0);
        it->address = address;
        it->port = port;
        it->wants = h.flags;
        it->refreshedMs = nowMs;
        // The key frame is asked for before the budget check, so a listener over its state budget
        // still gets its video started.
        if (newlyVideo) RequestKeyFrame(slot, stream, m.speakers[index], out, nowMs);
        if (it->stateTokens < 1) return;
        it->stateTokens -= 1;
    }
    // The reply names the slot's current holder and echoes the request's sequence number, so the
    // client can match it to its request.
    media::Header state{media::Kind::SlotState, slot, 0, m.speakers[index], 0, h.sequence, 0};
    std::array<std::uint8_t, media::kHeaderSize> reply{};
    media::WriteHeader(state, reply);
    if (out.Send(address, port, reply)) ++counters_.sent;
}

// Only the subscriptions in `room` go; the speaker's windows and rates stay with the stream.
void MediaRelay::Forget(std::uint32_t userId, std::int32_t room) {
    const auto it = rooms_.find(room);
    if (it == rooms_.end()) return;
    for (Stream& s : it->second)
        std::erase_if(s.subscribers, [&](const Subscriber& sub) { return sub.userId == userId; });
}

void MediaRelay::Tick(std::int64_t nowMs) {
    // Rooms themselves stay: there are no more of them than tables, and a stream's window must
    // outlive a pause of its speaker, or old records could be replayed after it.
    for (auto& [room, streams] : rooms_)
        for (Stream& s : streams)
            counters_.expired += std::erase_if(s.subscribers, [&](const Subscriber& sub) {
                // Example: with kSubscriptionMs 15000, a subscription refreshed at 10000 ms is
                // dropped by the first Tick at 25000 ms or later.
                return nowMs - sub.refreshedMs >= kSubscriptionMs;
            });
}

// Counts subscribers across every slot of every room, so one member subscribed to both slots
// counts twice.
std::size_t MediaRelay::Subscriptions() const {
    std::size_t n = 0;
    for (const auto& [room, streams] : rooms_)
        for (const Stream& s : streams)
            n += s.subscribers.size();
    return n;
}

} // namespace zjh::server
