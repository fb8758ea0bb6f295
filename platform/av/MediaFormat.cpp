/*
 * Writes and reads the 20-byte record header, every four-byte field least significant byte first,
 * and checks whole records both ways. WriteRecord and Decode apply the same rules: a kind among
 * audio, subscribe and slot state, a slot from kFirstSlot to kLastSlot, and a payload size its
 * kind allows. So a record one writes, the other accepts. Decode keeps a view into the datagram
 * rather than a copy.
 */
#include "platform/av/MediaFormat.h"

namespace zjh::media {
namespace {

// 0x01020304 at offset 4 becomes bytes 04 03 02 01 at 4 to 7; the caller keeps at + 3 inside b.
void PutU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// Video and key request are refused here, by both writing and decoding.
bool KnownKind(std::uint8_t kind) {
    return kind == static_cast<std::uint8_t>(Kind::Audio) ||
           kind == static_cast<std::uint8_t>(Kind::Subscribe) ||
           kind == static_cast<std::uint8_t>(Kind::SlotState);
}

// Whether a record of this kind may carry a payload of this size.
bool PayloadFits(Kind kind, std::size_t size) {
    // Audio carries 1 to kMaxAudioPayload bytes; the other kinds are header only.
    if (kind == Kind::Audio) return size >= 1 && size <= kMaxAudioPayload;
    return size == 0;
}

} // namespace

bool WriteHeader(const Header& header, std::span<std::uint8_t> out) {
    if (out.size() < kHeaderSize) return false;
    out[0] = static_cast<std::uint8_t>(header.kind);
    out[1] = kVersion;
    out[2] = header.slot;
    out[3] = header.flags;
    PutU32(out, 4, header.userId);
    PutU32(out, kKeyOffset, header.key);
    PutU32(out, 12, header.sequence);
    PutU32(out, 16, header.timestamp);
    return true;
}

std::size_t WriteRecord(const Header& header, std::span<const std::uint8_t> payload,
                        std::span<std::uint8_t> out) {
    const std::size_t size = kHeaderSize + payload.size();
    // Any failed check returns 0 before a byte is written, leaving out untouched.
    if (!KnownKind(static_cast<std::uint8_t>(header.kind)) || !PayloadFits(header.kind, payload.size()) ||
        header.slot < kFirstSlot || header.slot > kLastSlot || out.size() < size)
        return 0;
    // Cannot fail here: out already holds at least size, which is at least kHeaderSize.
    WriteHeader(header, out);
    for (std::size_t i = 0; i < payload.size(); ++i)
        out[kHeaderSize + i] = payload[i];
    return size;
}

std::optional<Record> Decode(std::span<const std::uint8_t> datagram) {
    // The size bounds come first, so the fixed-offset reads below stay inside the datagram.
    if (datagram.size() < kHeaderSize || datagram.size() > kMaxDatagram) return std::nullopt;
    if (!KnownKind(datagram[0]) || datagram[1] != kVersion) return std::nullopt;
    Record r;
    r.header.kind = static_cast<Kind>(datagram[0]);
    r.header.slot = datagram[2];
    // Slot 0 (kAnySlot) is refused like any slot above kLastSlot.
    if (r.header.slot < kFirstSlot || r.header.slot > kLastSlot) return std::nullopt;
    r.header.flags = datagram[3];
    r.header.userId = GetU32(datagram, 4);
    r.header.key = GetU32(datagram, kKeyOffset);
    r.header.sequence = GetU32(datagram, 12);
    r.header.timestamp = GetU32(datagram, 16);
    // The payload is only valid while the datagram's bytes live.
    r.payload = datagram.subspan(kHeaderSize);
    if (!PayloadFits(r.header.kind, r.payload.size())) return std::nullopt;
    return r;
}

} // namespace zjh::media
