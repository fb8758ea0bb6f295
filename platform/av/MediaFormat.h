#pragma once
// The records on a speaker slot's media port (docs/media-format.md). Every record starts with the
// same 20-byte header; an audio record carries one Opus packet after it, a video record one
// fragment of a VP8 frame. Decoding checks everything a record may be trusted with, so that the
// relay and the receiver only ever see well-formed ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zjh::media {

enum class Kind : std::uint8_t {
    Audio = 1,
    Video = 2,
    Subscribe = 3,
    SlotState = 4,
    // A listener asks for a key frame; the relay passes it on to the slot's speaker.
    KeyRequest = 5,
};

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 20;
// An Opus packet of one 20 ms frame at up to 400 kbit/s; the encoder never writes more.
inline constexpr std::size_t kMaxAudioPayload = 1000;
// No record is longer: a datagram beyond this is dropped unread.
inline constexpr std::size_t kMaxDatagram = 1200;
// The speaker slots, numbered as on the room's wire. A sender writes 0, "the slot of the port I
// send to": an engine knows the port, not the slot; the relay writes the port's slot into every
// record it sends.
inline constexpr std::uint8_t kAnySlot = 0;
inline constexpr std::uint8_t kFirstSlot = 1;
inline constexpr std::uint8_t kLastSlot = 2;

// What a subscriber wants forwarded (the flags of a subscribe record); none ends the subscription.
inline constexpr std::uint8_t kWantAudio = 0x01;
inline constexpr std::uint8_t kWantVideo = 0x02;

// A video record: the header, then this much about the frame, then one fragment of the VP8 frame.
// Every fragment but the last carries exactly kMaxVideoFragment bytes, so that a fragment's place
// and size follow from its index, and a frame of 176 x 144 never needs more than kMaxVideoFragments
// (the raw picture itself is 38,016 bytes).
inline constexpr std::size_t kVideoHeaderSize = 8;
inline constexpr std::size_t kMaxVideoFragment = kMaxDatagram - kHeaderSize - kVideoHeaderSize; // 1172
inline constexpr std::size_t kMaxVideoFragments = 32;
inline constexpr std::size_t kMaxVideoFrameBytes = kMaxVideoFragments * kMaxVideoFragment;
// The flags of a video record: the frame is a key frame.
inline constexpr std::uint8_t kVideoKeyFrame = 0x01;
// The clock of a video record's timestamp.
inline constexpr std::uint32_t kVideoClock = 90000;

// One 20 ms frame at 48 kHz: the timestamp step between two audio records.
inline constexpr std::uint32_t kSampleRate = 48000;
inline constexpr std::uint32_t kFrameSamples = 960;

struct Header {
    Kind kind = Kind::Audio;
    std::uint8_t slot = kFirstSlot;
    std::uint8_t flags = 0;
    // Audio: the speaker. Subscribe: the subscriber. Slot state: the slot's speaker, 0 when free.
    std::uint32_t userId = 0;
    // The sender's session key; 0 in whatever the relay sends.
    std::uint32_t key = 0;
    std::uint32_t sequence = 0;
    // Audio: the 48 kHz sample clock of the frame's first sample. Video: the 90 kHz clock of the
    // moment the picture was taken.
    std::uint32_t timestamp = 0;
};

// Where a video record's fragment belongs.
struct VideoFragment {
    std::uint32_t frame = 0; // one more for each frame of the sender
    std::uint8_t index = 0;
    std::uint8_t count = 1;
    std::uint16_t frameBytes = 0; // the whole VP8 frame
};

struct Record {
    Header header;
    // Audio: the Opus packet; video: the fragment's bytes. A view into the datagram; empty for the
    // other kinds.
    std::span<const std::uint8_t> payload;
    // Video only.
    VideoFragment video;
};

// Byte offsets of the slot, which the relay stamps, and of the key, which it blanks, before it
// forwards a record.
inline constexpr std::size_t kSlotOffset = 2;
inline constexpr std::size_t kKeyOffset = 8;

// Sequence numbers wrap at 2^32: whether `a` comes after `b`.
constexpr bool SequenceAfter(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

// Writes the header into the first kHeaderSize bytes of `out`; false when `out` is shorter.
// WriteRecord: a whole record into `out`, its length, or 0 when it does not fit or would not be
// well-formed. Decode: the record in a datagram, or nothing when it is not a well-formed one.
// Header-only, so that the room service's relay shares them without linking the engine.
namespace detail {

inline void PutU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

inline bool KnownKind(std::uint8_t kind) {
    return kind >= static_cast<std::uint8_t>(Kind::Audio) &&
           kind <= static_cast<std::uint8_t>(Kind::KeyRequest);
}

// Whether a record of this kind, other than video, may carry a payload of this size.
inline bool PayloadFits(Kind kind, std::size_t size) {
    if (kind == Kind::Audio) return size >= 1 && size <= kMaxAudioPayload;
    return kind != Kind::Video && size == 0;
}

// Whether a fragment of `size` bytes fits where `f` says it belongs: a frame of at most the largest
// size, split into exactly as many fragments as it needs, and this one of the size its index gives.
inline bool FragmentFits(const VideoFragment& f, std::size_t size) {
    if (f.frameBytes == 0 || f.frameBytes > kMaxVideoFrameBytes || f.index >= f.count) return false;
    if (f.count != (f.frameBytes + kMaxVideoFragment - 1) / kMaxVideoFragment) return false;
    const std::size_t before = f.index * kMaxVideoFragment;
    return size == std::min(kMaxVideoFragment, f.frameBytes - before);
}

} // namespace detail

inline bool WriteHeader(const Header& header, std::span<std::uint8_t> out) {
    if (out.size() < kHeaderSize) return false;
    out[0] = static_cast<std::uint8_t>(header.kind);
    out[1] = kVersion;
    out[kSlotOffset] = header.slot;
    out[3] = header.flags;
    detail::PutU32(out, 4, header.userId);
    detail::PutU32(out, kKeyOffset, header.key);
    detail::PutU32(out, 12, header.sequence);
    detail::PutU32(out, 16, header.timestamp);
    return true;
}

// Video records have their own writer: WriteVideoRecord, with the fragment's place in its frame.
inline std::size_t WriteRecord(const Header& header, std::span<const std::uint8_t> payload,
                               std::span<std::uint8_t> out) {
    const std::size_t size = kHeaderSize + payload.size();
    if (!detail::KnownKind(static_cast<std::uint8_t>(header.kind)) ||
        !detail::PayloadFits(header.kind, payload.size()) || header.slot > kLastSlot || out.size() < size)
        return 0;
    WriteHeader(header, out);
    for (std::size_t i = 0; i < payload.size(); ++i)
        out[kHeaderSize + i] = payload[i];
    return size;
}

// One fragment of a VP8 frame, `bytes` being just that fragment; 0 when it would not be well-formed.
inline std::size_t WriteVideoRecord(const Header& header, const VideoFragment& fragment,
                                    std::span<const std::uint8_t> bytes, std::span<std::uint8_t> out) {
    const std::size_t size = kHeaderSize + kVideoHeaderSize + bytes.size();
    if (header.kind != Kind::Video || header.slot > kLastSlot ||
        !detail::FragmentFits(fragment, bytes.size()) || out.size() < size)
        return 0;
    WriteHeader(header, out);
    detail::PutU32(out, kHeaderSize, fragment.frame);
    out[kHeaderSize + 4] = fragment.index;
    out[kHeaderSize + 5] = fragment.count;
    out[kHeaderSize + 6] = static_cast<std::uint8_t>(fragment.frameBytes);
    out[kHeaderSize + 7] = static_cast<std::uint8_t>(fragment.frameBytes >> 8);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[kHeaderSize + kVideoHeaderSize + i] = bytes[i];
    return size;
}

// How many fragments a VP8 frame of `frameBytes` (1 to kMaxVideoFrameBytes) is sent in.
constexpr std::size_t VideoFragments(std::size_t frameBytes) {
    return (frameBytes + kMaxVideoFragment - 1) / kMaxVideoFragment;
}

inline std::optional<Record> Decode(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < kHeaderSize || datagram.size() > kMaxDatagram) return std::nullopt;
    if (!detail::KnownKind(datagram[0]) || datagram[1] != kVersion) return std::nullopt;
    Record r;
    r.header.kind = static_cast<Kind>(datagram[0]);
    r.header.slot = datagram[kSlotOffset];
    if (r.header.slot > kLastSlot) return std::nullopt;
    r.header.flags = datagram[3];
    r.header.userId = detail::GetU32(datagram, 4);
    r.header.key = detail::GetU32(datagram, kKeyOffset);
    r.header.sequence = detail::GetU32(datagram, 12);
    r.header.timestamp = detail::GetU32(datagram, 16);
    r.payload = datagram.subspan(kHeaderSize);
    if (r.header.kind == Kind::Video) {
        if (r.payload.size() <= kVideoHeaderSize) return std::nullopt;
        r.video.frame = detail::GetU32(datagram, kHeaderSize);
        r.video.index = datagram[kHeaderSize + 4];
        r.video.count = datagram[kHeaderSize + 5];
        r.video.frameBytes =
            static_cast<std::uint16_t>(datagram[kHeaderSize + 6] | datagram[kHeaderSize + 7] << 8);
        r.payload = r.payload.subspan(kVideoHeaderSize);
        if (!detail::FragmentFits(r.video, r.payload.size())) return std::nullopt;
        return r;
    }
    if (!detail::PayloadFits(r.header.kind, r.payload.size())) return std::nullopt;
    return r;
}

} // namespace zjh::media
