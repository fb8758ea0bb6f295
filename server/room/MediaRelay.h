#pragma once
// The relay of the speaker slots' media ports (docs/media-format.md). It owns no socket and no
// clock: the server's loop hands it every datagram of a slot's port, with that port's endpoint to
// answer and forward through, and the room service tells it who is who.
//
// Every datagram is untrusted. Audio and video are taken only from the member who holds the slot,
// checked by its session key and source address, never twice, and within the slot's rate for that
// kind; they go out once to each subscriber of the slot in the speaker's room who wants that kind,
// with the key blanked in place, and are never copied. A listener's key request goes on to the
// speaker at most once a second per slot. Anything else is dropped and counted without a word back;
// only a member's own subscribe is answered, with a record no longer than the request.
#include "platform/av/MediaFormat.h"
#include "platform/av/SequenceWindow.h"
#include "server/core/UdpEndpoint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace zjh::server {

// What the room service knows of a member, for the relay's checks.
struct MediaMember {
    std::int32_t room = 0;
    std::uint32_t address = 0;
    std::uint32_t key = 0;
    // Who holds the two slots of the member's room; 0 for a free one.
    std::array<std::uint32_t, 2> speakers{};
};

struct MediaCounters {
    std::uint64_t received = 0;
    std::uint64_t forwarded = 0; // audio and video records taken from their speaker
    std::uint64_t sent = 0;      // datagrams sent: forwarded copies, slot states, key requests
    std::uint64_t malformed = 0;
    std::uint64_t wrongPort = 0; // a slot other than the port's
    std::uint64_t stranger = 0;  // not a member, a wrong key or another address
    std::uint64_t notSpeaker = 0;
    std::uint64_t replayed = 0;
    std::uint64_t overRate = 0;
    std::uint64_t subscribes = 0;
    std::uint64_t expired = 0;     // subscriptions forgotten for want of a refresh
    std::uint64_t keyRequests = 0; // passed on to a speaker

    std::uint64_t Dropped() const {
        return malformed + wrongPort + stranger + notSpeaker + replayed + overRate;
    }
};

class MediaRelay final {
public:
    using Lookup = std::function<std::optional<MediaMember>(std::uint32_t userId)>;

    // A slot's speaker may send this many bytes of audio a second (64 kbit/s), in bursts of up to
    // kBurstBytes,
    static constexpr std::int64_t kRateBytesPerSecond = 8000;
    static constexpr std::int64_t kBurstBytes = 8000;
    // and of video twice the encoder's 128 kbit/s, in bursts that hold a key frame or two.
    static constexpr std::int64_t kVideoRateBytesPerSecond = 32000;
    static constexpr std::int64_t kVideoBurstBytes = 32000;
    // A speaker is asked for a key frame at most this often per slot.
    static constexpr std::int64_t kKeyRequestGapMs = 1000;
    // A subscription lives this long after its last refresh.
    static constexpr std::int64_t kSubscriptionMs = 15000;
    // Slot states a member may be sent per second.
    static constexpr int kStatesPerSecond = 4;

    explicit MediaRelay(Lookup lookup) : lookup_(std::move(lookup)) {}

    // A datagram that arrived on the port of `slot` (1 or 2). `bytes` is the receive buffer: the
    // relay overwrites the key in it before forwarding.
    void OnDatagram(std::uint8_t slot, std::uint32_t address, std::uint16_t port,
                    std::span<std::uint8_t> bytes, UdpEndpoint& out, std::int64_t nowMs);
    // A member left `room`: its subscriptions there go.
    void Forget(std::uint32_t userId, std::int32_t room);
    // Forgets subscriptions that were not refreshed in time.
    void Tick(std::int64_t nowMs);

    const MediaCounters& Counters() const { return counters_; }
    std::size_t Subscriptions() const;

private:
    struct Subscriber {
        std::uint32_t userId = 0;
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        std::uint8_t wants = 0;
        std::int64_t refreshedMs = 0;
        double stateTokens = kStatesPerSecond;
    };
    // One kind of a speaker's records: which numbers were seen and how much rate is left.
    struct Flow {
        media::SequenceWindow window;
        double rateTokens = 0;
        std::int64_t refilledMs = 0;
    };
    struct Stream {
        std::vector<Subscriber> subscribers;
        std::uint32_t speaker = 0; // whose sequence numbers the windows hold
        std::uint32_t key = 0;
        Flow audio;
        Flow video;
        // Where the speaker's video comes from, for key requests; 0 before its first video.
        std::uint32_t videoAddress = 0;
        std::uint16_t videoPort = 0;
        std::int64_t keyRequestedMs = 0;
        bool keyRequested = false;
        std::uint32_t keySequence = 0;
    };
    using RoomStreams = std::array<Stream, 2>;

    void OnMedia(std::uint8_t slot, const media::Header& h, const MediaMember& m, std::uint32_t address,
                 std::uint16_t port, std::span<std::uint8_t> bytes, UdpEndpoint& out, std::int64_t nowMs);
    void OnSubscribe(std::uint8_t slot, const media::Header& h, const MediaMember& m, std::uint32_t address,
                     std::uint16_t port, UdpEndpoint& out, std::int64_t nowMs);
    void OnKeyRequest(std::uint8_t slot, const media::Header& h, const MediaMember& m, UdpEndpoint& out,
                      std::int64_t nowMs);
    // Asks the slot's speaker for a key frame, unless it was asked less than a second ago. Only
    // `holder`, who holds the slot now, is asked: the video port may still be the last speaker's.
    void RequestKeyFrame(std::uint8_t slot, Stream& s, std::uint32_t holder, UdpEndpoint& out,
                         std::int64_t nowMs);
    static bool WithinRate(Flow& f, std::size_t bytes, std::int64_t rate, std::int64_t burst,
                           std::int64_t nowMs);

    Lookup lookup_;
    std::unordered_map<std::int32_t, RoomStreams> rooms_;
    MediaCounters counters_;
};

} // namespace zjh::server
