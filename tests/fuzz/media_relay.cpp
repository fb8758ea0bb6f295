// Any sequence of room requests and media datagrams, from three players and a stranger, with the
// clock moving between them, must never crash the relay, never send the stranger anything, never
// send more than the speaker's record to each listener plus one slot state per subscribe and the
// key requests it passes on, and never let a key out: everything it sends is a well-formed record
// with a key of 0. The input is read as a list of operations so that records can carry the keys
// the logins handed out.
#include "platform/av/MediaFormat.h"
#include "room/uavProtocol.h"
#include "server/core/Accounts.h"
#include "server/core/Log.h"
#include "server/core/Settings.h"
#include "server/room/RoomService.h"

#include <array>
#include <cstdlib>
#include <vector>

using namespace zjh;
using namespace zjh::server;

namespace {

constexpr std::uint32_t loopback = 16777343;
constexpr int players = 3;
constexpr int stranger = players;
constexpr std::uint16_t roomPortBase = 2000;
constexpr std::uint16_t mediaPortBase = 3000;

class Net final : public UdpEndpoint {
public:
    bool Send(std::uint32_t, std::uint16_t port, std::span<const std::uint8_t> bytes) override {
        if (port >= mediaPortBase) {
            if (port - mediaPortBase >= stranger) std::abort(); // the stranger is never answered
            const auto r = media::Decode(bytes);
            if (!r || r->header.key != 0 || r->header.slot == media::kAnySlot) std::abort();
            ++mediaSent;
        } else if (const auto r = decode<RoomLoginReply>(bytes); r && r->result == 0) {
            connId[port - roomPortBase] = r->connId;
        }
        return true;
    }
    std::array<std::uint32_t, players + 1> connId{};
    std::uint64_t mediaSent = 0;
};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetLogEnabled(false);
    // One database for every run: making accounts is the slow part.
    static Accounts* accounts = [] {
        auto* a = new Accounts(":memory:", Accounts::HashCost::Minimal);
        for (int p = 0; p < players; ++p)
            a->Add(static_cast<std::uint32_t>(p + 1), "p", "pw", 1, 1000);
        return a;
    }();
    Settings settings;
    RoomService room(*accounts, settings, 46101);
    Net net;
    Reader in{data, size};
    std::int64_t now = 1000;
    room.SetNow(now);
    while (in.more()) {
        const std::uint8_t op = in.byte();
        const int who = in.byte() % (players + 1);
        const auto user = static_cast<std::uint32_t>(who + 1);
        const std::uint32_t key = (op & 0x80) ? net.connId[static_cast<std::size_t>(who)] : in.byte();
        const auto roomPort = static_cast<std::uint16_t>(roomPortBase + who);
        const auto mediaPort = static_cast<std::uint16_t>(mediaPortBase + who);
        switch (op % 6) {
        case 0:
            room.OnDatagram(loopback, roomPort, encode(RoomLogin{1, user, "pw"}), net);
            break;
        case 1: {
            constexpr RoomCode codes[] = {RoomCode::MicUp, RoomCode::MicDown, RoomCode::Logout};
            room.OnDatagram(loopback, roomPort, encode(RoomHeader{codes[in.byte() % 3], 1, user, key}), net);
            break;
        }
        case 2:
        case 3: {
            // Bit 6 turns audio into video and a subscribe into a key request.
            const bool other = (op & 0x40) != 0;
            const auto kind = op % 6 == 2 ? (other ? media::Kind::Video : media::Kind::Audio)
                                          : (other ? media::Kind::KeyRequest : media::Kind::Subscribe);
            const bool carries = kind == media::Kind::Audio || kind == media::Kind::Video;
            std::vector<std::uint8_t> payload(carries ? 1 + in.byte() % 40 : 0, 0x11);
            std::array<std::uint8_t, media::kMaxDatagram> record{};
            const media::Header h{
                kind, static_cast<std::uint8_t>(in.byte() % 3), in.byte(), user, key, in.byte(), 0};
            const std::size_t n =
                kind == media::Kind::Video
                    ? media::WriteVideoRecord(
                          h, {h.sequence, 0, 1, static_cast<std::uint16_t>(payload.size())}, payload, record)
                    : media::WriteRecord(h, payload, record);
            room.OnMediaDatagram(static_cast<std::uint8_t>(1 + (op >> 3) % 2), loopback, mediaPort,
                                 std::span(record.data(), n), net);
            break;
        }
        case 4: {
            std::vector<std::uint8_t> bytes(in.byte() % 48);
            for (auto& b : bytes)
                b = in.byte();
            room.OnMediaDatagram(static_cast<std::uint8_t>(1 + (op >> 3) % 2), loopback, mediaPort, bytes,
                                 net);
            break;
        }
        default:
            now += in.byte() * 100;
            room.Tick(now, net);
            break;
        }
    }
    const auto& c = room.Relay().Counters();
    // One copy per listener of each forwarded record, one state per subscribe, the key requests
    // passed on, and no more.
    if (net.mediaSent > c.forwarded * players + c.subscribes + c.keyRequests) std::abort();
    return 0;
}
