#include "server/room/MediaRelay.h"

#include <algorithm>

namespace zjh::server {

void MediaRelay::OnDatagram(std::uint8_t slot, std::uint32_t address, std::uint16_t port,
                            std::span<std::uint8_t> bytes, UdpEndpoint& out, std::int64_t nowMs) {
    ++counters_.received;
    const auto record = media::Decode(bytes);
    if (!record || record->header.kind == media::Kind::SlotState) {
        // A slot state is the relay's own answer: coming in, it can only be a reflection.
        ++counters_.malformed;
        return;
    }
    const media::Header& h = record->header;
    if (h.slot != media::kAnySlot && h.slot != slot) {
        ++counters_.wrongPort;
        return;
    }
    const auto member = h.userId == 0 ? std::nullopt : lookup_(h.userId);
    if (!member || member->key != h.key || member->address != address) {
        ++counters_.stranger;
        return;
    }
    if (h.kind == media::Kind::Audio)
        OnAudio(slot, h, *member, bytes, out, nowMs);
    else
        OnSubscribe(slot, h, *member, address, port, out, nowMs);
}

bool MediaRelay::WithinRate(Stream& s, std::size_t bytes, std::int64_t nowMs) {
    const std::int64_t elapsed = std::max<std::int64_t>(nowMs - s.refilledMs, 0);
    s.refilledMs = nowMs;
    s.rateTokens = std::min<double>(kBurstBytes, s.rateTokens + elapsed * kRateBytesPerSecond / 1000.0);
    if (s.rateTokens < static_cast<double>(bytes)) return false;
    s.rateTokens -= static_cast<double>(bytes);
    return true;
}

void MediaRelay::OnAudio(std::uint8_t slot, const media::Header& h, const MediaMember& m,
                         std::span<std::uint8_t> bytes, UdpEndpoint& out, std::int64_t nowMs) {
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
        s.window.Reset();
        s.rateTokens = kBurstBytes;
        s.refilledMs = nowMs;
    }
    // Repeats first, so that a replayed record costs the speaker none of its rate.
    if (!s.window.Accept(h.sequence)) {
        ++counters_.replayed;
        return;
    }
    if (!WithinRate(s, bytes.size(), nowMs)) {
        ++counters_.overRate;
        return;
    }
    ++counters_.forwarded;
    // Listeners learn the slot, never the speaker's key.
    bytes[media::kSlotOffset] = slot;
    std::fill_n(bytes.begin() + media::kKeyOffset, 4, std::uint8_t{0});
    for (const Subscriber& sub : s.subscribers) {
        if (sub.userId == h.userId || !(sub.wants & media::kWantAudio)) continue;
        if (out.Send(sub.address, sub.port, bytes)) ++counters_.sent;
    }
}

void MediaRelay::OnSubscribe(std::uint8_t slot, const media::Header& h, const MediaMember& m,
                             std::uint32_t address, std::uint16_t port, UdpEndpoint& out,
                             std::int64_t nowMs) {
    ++counters_.subscribes;
    const std::size_t index = slot - media::kFirstSlot;
    auto& subs = rooms_[m.room][index].subscribers;
    auto it =
        std::find_if(subs.begin(), subs.end(), [&](const Subscriber& s) { return s.userId == h.userId; });
    if (h.flags == 0) {
        if (it != subs.end()) subs.erase(it);
    } else {
        if (it == subs.end()) it = subs.insert(subs.end(), Subscriber{h.userId});
        // The state budget refills with time; a member who asks too often just goes unanswered.
        const std::int64_t elapsed = std::max<std::int64_t>(nowMs - it->refreshedMs, 0);
        it->stateTokens =
            std::min<double>(kStatesPerSecond, it->stateTokens + elapsed * kStatesPerSecond / 1000.0);
        it->address = address;
        it->port = port;
        it->wants = h.flags;
        it->refreshedMs = nowMs;
        if (it->stateTokens < 1) return;
        it->stateTokens -= 1;
    }
    media::Header state{media::Kind::SlotState, slot, 0, m.speakers[index], 0, h.sequence, 0};
    std::array<std::uint8_t, media::kHeaderSize> reply{};
    media::WriteHeader(state, reply);
    if (out.Send(address, port, reply)) ++counters_.sent;
}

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
                return nowMs - sub.refreshedMs >= kSubscriptionMs;
            });
}

std::size_t MediaRelay::Subscriptions() const {
    std::size_t n = 0;
    for (const auto& [room, streams] : rooms_)
        for (const Stream& s : streams)
            n += s.subscribers.size();
    return n;
}

} // namespace zjh::server
