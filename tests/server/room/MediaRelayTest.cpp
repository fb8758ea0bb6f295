// The media relay inside the room service: whose audio it takes, whom it forwards to, and the
// datagrams it drops without a word.
#include "platform/av/MediaFormat.h"
#include "server/CapturingEndpoint.h"
#include "server/core/Log.h"
#include "server/room/RoomService.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zjh::server {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kLocal = 16777343; // 127.0.0.1
constexpr std::uint32_t kOther = 33554559; // 127.0.0.2
constexpr std::uint16_t kRoomPort = 46101;

using Sent = test::SentDatagram;
using FakeEndpoint = test::CapturingEndpoint;

// A logged-in room member. Room requests go from roomPort and media records from mediaPort, which
// is where the relay forwards to.
struct Member {
    std::uint32_t userId = 0;
    std::string password;
    std::uint16_t roomPort = 0;  // its room link
    std::uint16_t mediaPort = 0; // its engine's socket
    // a, b and c share table 1. d alone is at table 2.
    std::int32_t table = 1;
    // Filled from the login reply in SetUp, then carried in every room request and media record.
    std::uint32_t key = 0;
};

class MediaRelayTest : public ::testing::Test {
protected:
    // Logs each member in, finds the reply by its port and its 546-byte size, and takes the key
    // from bytes 34 to 37, low byte first. a then raises its mic and holds slot 1 of room 1, and
    // the clock starts at 1000.
    void SetUp() override {
        SetLogEnabled(false);
        for (Member* m : {&a, &b, &c, &d}) {
            accounts.Add(m->userId, "user" + std::to_string(m->userId), m->password, 1, 5000);
            room.OnDatagram(kLocal, m->roomPort, encode(RoomLogin{m->table, m->userId, m->password}), out);
            const auto reply = std::find_if(out.sent.begin(), out.sent.end(), [&](const Sent& x) {
                return x.port == m->roomPort && x.bytes.size() == 546;
            });
            ASSERT_NE(reply, out.sent.end());
            const Bytes& r = reply->bytes;
            m->key = static_cast<std::uint32_t>(r[34] | r[35] << 8 | r[36] << 16 |
                                                static_cast<std::uint32_t>(r[37]) << 24);
            out.Take();
        }
        Mic(a, RoomCode::MicUp);
        out.Take();
        Now(1000);
    }

    // Keeps nowMs and the room's clock in step; the rate, expiry and key-request tests depend on
    // both.
    void Now(std::int64_t ms) {
        nowMs = ms;
        room.SetNow(ms);
    }
    void Mic(const Member& m, RoomCode code) {
        room.OnDatagram(kLocal, m.roomPort, encode(RoomHeader{code, m.table, m.userId, m.key}), out);
    }
    // Hands a datagram to the relay as the server's loop does, from the member's media socket.
    void Media(Bytes bytes, std::uint8_t slot = 1, std::uint32_t address = kLocal, std::uint16_t port = 0) {
        // `slot` is the media socket the datagram arrived on; address and port identify its
        // sender.
        room.OnMediaDatagram(slot, address, port, bytes, media);
    }
    // Audio records carry `payload` bytes and other kinds carry none. The timestamp is sequence ×
    // 960. For subscribes, `flags` carries the wants.
    static Bytes Record(media::Kind kind, std::uint8_t slot, std::uint32_t user, std::uint32_t key,
                        std::uint32_t sequence, std::uint8_t flags = 0, std::size_t payload = 60) {
        Bytes bytes(media::kMaxDatagram);
        const Bytes opus(kind == media::Kind::Audio ? payload : 0, 0x5A);
        bytes.resize(
            media::WriteRecord({kind, slot, flags, user, key, sequence, sequence * 960}, opus, bytes));
        return bytes;
    }
    Bytes Audio(const Member& m, std::uint32_t sequence, std::uint8_t slot = 1, std::size_t payload = 60) {
        return Record(media::Kind::Audio, slot, m.userId, m.key, sequence, 0, payload);
    }
    // One single-fragment video frame of `size` bytes.
    static Bytes Video(const Member& m, std::uint32_t sequence, std::size_t size = 500) {
        Bytes bytes(media::kMaxDatagram);
        const Bytes vp8(size, 0x9D);
        bytes.resize(media::WriteVideoRecord({media::Kind::Video, 0, 0, m.userId, m.key, sequence, 0},
                                             {sequence, 0, 1, static_cast<std::uint16_t>(size)}, vp8, bytes));
        return bytes;
    }
    // Sent from the member's mediaPort, which becomes the port the relay forwards to. A wants of 0
    // ends the subscription.
    void Subscribe(const Member& m, std::uint8_t slot = 1, std::uint8_t wants = media::kWantAudio) {
        Media(Record(media::Kind::Subscribe, slot, m.userId, m.key, 1, wants), slot, kLocal, m.mediaPort);
    }
    // Drains the captured media sends and returns their ports in the order they were sent.
    std::vector<std::uint16_t> Ports() {
        std::vector<std::uint16_t> ports;
        for (const Sent& s : media.Take())
            ports.push_back(s.port);
        return ports;
    }

    Accounts accounts{":memory:", Accounts::HashCost::Minimal};
    Settings settings;
    RoomService room{accounts, settings, kRoomPort};
    FakeEndpoint out;
    FakeEndpoint media;
    std::int64_t nowMs = 0;
    Member a{20001, "pa", 5001, 6001};
    Member b{20002, "pb", 5002, 6002};
    Member c{20003, "pc", 5003, 6003};
    Member d{20004, "pd", 5004, 6004, 2}; // at another table
};

TEST_F(MediaRelayTest, AudioOfTheSlotHolderGoesOnceToEachListenerOfItsRoomWithoutTheKey) {
    for (const Member* m : {&a, &b, &c, &d})
        Subscribe(*m);
    // Each subscribe is answered with the slot's state: a holds slot 1 of room 1, room 2's is free.
    const auto states = media.Take();
    // Every subscribe gets exactly one slot-state reply.
    ASSERT_EQ(states.size(), 4u);
    for (const Sent& s : states) {
        const auto r = media::Decode(s.bytes);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->header.kind, media::Kind::SlotState);
        EXPECT_EQ(r->header.key, 0u);
        EXPECT_EQ(r->header.slot, 1);
        // Room 2's slot 1 has no holder, so its state names user 0.
        EXPECT_EQ(r->header.userId, s.port == d.mediaPort ? 0u : a.userId);
        // A slot state is a bare header with no payload.
        EXPECT_EQ(s.bytes.size(), media::kHeaderSize);
    }

    const Bytes sent = Audio(a, 7, media::kAnySlot); // an engine knows its port, not its slot
    Media(sent, 1, kLocal, 7777);
    const auto forwarded = media.Take();
    ASSERT_EQ(forwarded.size(), 2u); // neither the speaker itself nor the other room
    // A forwarded copy differs from what arrived only in the slot byte, filled in from the socket,
    // and the key, zeroed.
    Bytes expected = sent;
    expected[media::kSlotOffset] = 1;
    std::fill_n(expected.begin() + media::kKeyOffset, 4, 0);
    for (const Sent& s : forwarded) {
        EXPECT_EQ(s.address, kLocal);
        EXPECT_EQ(s.bytes, expected);
    }
    // Forwarded to listeners in the order they subscribed.
    EXPECT_EQ(forwarded[0].port, b.mediaPort);
    EXPECT_EQ(forwarded[1].port, c.mediaPort);
    EXPECT_EQ(room.Relay().Counters().forwarded, 1u);
    EXPECT_EQ(room.Relay().Counters().Dropped(), 0u);
}

TEST_F(MediaRelayTest, EverythingElseIsDroppedUnansweredAndCounted) {
    Subscribe(b);
    media.Take();
    Media(Audio(a, 50));
    ASSERT_EQ(media.Take().size(), 1u);
    // Has no account and uses 1234 as its key.
    Member stranger{29999, "", 0, 0, 1, 1234};
    Member wrongKey = a;
    wrongKey.key ^= 1;
    Bytes tooLong = Audio(a, 60);
    tooLong.resize(media::kMaxDatagram + 1);
    Bytes tooShort = Audio(a, 51);
    tooShort.resize(media::kHeaderSize - 1);
    const struct {
        const char* what;
        Bytes bytes;
        // Despite its name, this field is the slot passed to Media.
        std::uint8_t port;
        std::uint32_t address;
    } cases[] = {
        {"empty", {}, 1, kLocal},
        {"short", tooShort, 1, kLocal},
        {"too long", tooLong, 1, kLocal},
        {"a slot state coming in", Record(media::Kind::SlotState, 1, a.userId, a.key, 52), 1, kLocal},
        {"slot 2's record on slot 1's port", Audio(a, 53, 2), 1, kLocal},
        {"unknown user", Audio(stranger, 54), 1, kLocal},
        {"user 0", Record(media::Kind::Audio, 1, 0, 0, 55), 1, kLocal},
        {"wrong key", Audio(wrongKey, 56), 1, kLocal},
        {"another address", Audio(a, 57), 1, kOther},
        {"a member who does not hold the slot", Audio(b, 58), 1, kLocal},
        {"the speaker on the free slot", Audio(a, 59, 2), 2, kLocal},
        {"a replay", Audio(a, 50), 1, kLocal},
        {"a stranger's subscribe", Record(media::Kind::Subscribe, 1, stranger.userId, 1234, 1, 1), 1, kLocal},
        {"a subscribe with a wrong key", Record(media::Kind::Subscribe, 1, c.userId, c.key + 1, 1, 1), 1,
         kLocal},
    };
    std::uint64_t dropped = 0;
    for (const auto& x : cases) {
        Media(x.bytes, x.port, x.address);
        EXPECT_TRUE(media.Take().empty()) << x.what;
        // Each case adds exactly one to the drop count and sends nothing back.
        EXPECT_EQ(room.Relay().Counters().Dropped(), ++dropped) << x.what;
    }
    // The stream goes on.
    Media(Audio(a, 51));
    EXPECT_EQ(Ports(), std::vector<std::uint16_t>{b.mediaPort});
}

TEST_F(MediaRelayTest, OldFramesOfTheSlotAreTakenOnceAndTheRateIsCapped) {
    Subscribe(b);
    media.Take();
    // 10, 12 and then 11 pass, even though 11 arrives after 12. The repeats of 12 and 11 count as
    // replays.
    for (std::uint32_t s : {10u, 12u, 11u, 12u, 11u})
        Media(Audio(a, s));
    EXPECT_EQ(Ports().size(), 3u);
    EXPECT_EQ(room.Relay().Counters().replayed, 2u);

    // One second of 1000-byte frames, 50 of them: four times the slot's rate.
    for (std::uint32_t s = 100; s < 150; ++s) {
        // Fifty frames 20 ms apart span one second.
        Now(2000 + (s - 100) * 20);
        Media(Audio(a, s, 1, 1000));
    }
    const std::size_t passed = Ports().size();
    // Each record is counted as 1020 bytes. The budget is the burst plus one second at the rate,
    // in whole records, plus one.
    const std::size_t budget = (MediaRelay::kBurstBytes + MediaRelay::kRateBytesPerSecond) / 1020 + 1;
    EXPECT_LE(passed, budget);
    EXPECT_GE(passed, budget - 2);
    // Every frame that was not forwarded was counted as over the rate.
    EXPECT_EQ(room.Relay().Counters().overRate, 50u - passed);
}

TEST_F(MediaRelayTest, ANewSpeakerStartsAfreshAndTheOldOnesFramesInFlightAreDropped) {
    Subscribe(c);
    media.Take();
    Media(Audio(a, 500));
    ASSERT_EQ(Ports().size(), 1u);
    Mic(a, RoomCode::MicDown);
    Mic(b, RoomCode::MicUp);
    // a's record arriving after its mic went down counts as notSpeaker.
    Media(Audio(a, 501)); // still in flight from the old speaker
    EXPECT_TRUE(Ports().empty());
    EXPECT_EQ(room.Relay().Counters().notSpeaker, 1u);
    // b's sequence 3 passes even though it is far below 501, so sequence checks start over with
    // each speaker.
    Media(Audio(b, 3)); // far below the old speaker's numbers
    EXPECT_EQ(Ports(), std::vector<std::uint16_t>{c.mediaPort});
}

TEST_F(MediaRelayTest, SubscriptionsEndByRequestByLeavingAndForWantOfARefresh) {
    Subscribe(b);
    Subscribe(c);
    // A subscribe with wants 0 ends c's subscription, so only b hears a.
    Subscribe(c, 1, 0); // c ends its own
    media.Take();
    Media(Audio(a, 1));
    EXPECT_EQ(Ports(), std::vector<std::uint16_t>{b.mediaPort});

    Subscribe(c);
    // The clock stands one second short of kSubscriptionMs after c's renewed subscribe at 1000.
    // b's refresh here moves its own expiry later.
    Now(1000 + MediaRelay::kSubscriptionMs - 1000);
    Subscribe(b); // b refreshes, c does not
    media.Take();
    // At 1000 + kSubscriptionMs, c's subscription is exactly kSubscriptionMs old and expires. b's
    // is a second younger and stays.
    room.Tick(1000 + MediaRelay::kSubscriptionMs, out);
    Media(Audio(a, 2));
    EXPECT_EQ(Ports(), std::vector<std::uint16_t>{b.mediaPort});
    EXPECT_EQ(room.Relay().Counters().expired, 1u);

    // Logging out removes b's subscription, which leaves none.
    Mic(b, RoomCode::Logout);
    Media(Audio(a, 3));
    EXPECT_TRUE(Ports().empty());
    EXPECT_EQ(room.Relay().Subscriptions(), 0u);
}

TEST_F(MediaRelayTest, SlotStatesAreAnsweredAtMostFourTimesASecond) {
    for (int i = 0; i < 10; ++i)
        Subscribe(b);
    // Of ten subscribes at 1000, four are answered.
    EXPECT_EQ(media.Take().size(), 4u);
    Now(1500);
    for (int i = 0; i < 10; ++i)
        Subscribe(b);
    // Half a second later, only two more are answered.
    EXPECT_EQ(media.Take().size(), 2u);
}

TEST_F(MediaRelayTest, VideoGoesOnlyToThoseWhoWantItAndAudioOnlyToThoseWhoWantThat) {
    Subscribe(b, 1, media::kWantAudio | media::kWantVideo);
    Subscribe(c, 1, media::kWantAudio);
    // d wants video but sits in room 2, so it never receives room 1's video.
    Subscribe(d, 1, media::kWantVideo); // another room: never
    media.Take();
    const Bytes frame = Video(a, 1);
    Media(frame, 1, kLocal, 7100);
    const auto sent = media.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, b.mediaPort);
    Bytes expected = frame;
    expected[media::kSlotOffset] = 1;
    std::fill_n(expected.begin() + media::kKeyOffset, 4, 0);
    EXPECT_EQ(sent[0].bytes, expected);
    // Audio and video number their records each on their own.
    Media(Audio(a, 1), 1, kLocal, 7000);
    EXPECT_EQ(Ports(), (std::vector<std::uint16_t>{b.mediaPort, c.mediaPort}));
    // A new subscribe replaces c's wants.
    Subscribe(c, 1, media::kWantVideo); // c now wants video and no audio
    media.Take();
    Media(Audio(a, 2), 1, kLocal, 7000);
    EXPECT_EQ(Ports(), std::vector<std::uint16_t>{b.mediaPort});
    Media(Video(a, 2), 1, kLocal, 7100);
    EXPECT_EQ(Ports(), (std::vector<std::uint16_t>{b.mediaPort, c.mediaPort}));
    // Only the slot holder's video, never twice.
    Media(Video(a, 2), 1, kLocal, 7100);
    Media(Video(b, 3), 1, kLocal, 7100);
    EXPECT_TRUE(media.Take().empty());
    EXPECT_EQ(room.Relay().Counters().replayed, 1u);
    EXPECT_EQ(room.Relay().Counters().notSpeaker, 1u);
}

TEST_F(MediaRelayTest, KeyRequestsReachTheSpeakersVideoPortAtMostOnceASecond) {
    Subscribe(b, 1, media::kWantAudio | media::kWantVideo);
    Subscribe(c, 1, media::kWantAudio);
    media.Take();
    // Its header carries slot 0, and it is sent on slot 1's socket.
    const Bytes request = Record(media::Kind::KeyRequest, 0, b.userId, b.key, 1);
    // Before any video there is nowhere to send it.
    Media(request, 1, kLocal, b.mediaPort);
    EXPECT_TRUE(media.Take().empty());
    // Video from port 7100 makes that port the speaker's video port, where key requests are sent.
    Media(Video(a, 1), 1, kLocal, 7100);
    media.Take();

    const auto keyRequestsTo = [&](std::uint16_t port) {
        std::size_t n = 0;
        for (const Sent& s : media.Take()) {
            const auto r = media::Decode(s.bytes);
            if (r && r->header.kind == media::Kind::KeyRequest && s.port == port) {
                EXPECT_EQ(r->header.key, 0u);
                // A forwarded request carries neither the asker's key nor its user id.
                EXPECT_EQ(r->header.userId, 0u);
                ++n;
            }
        }
        return n;
    };
    for (int i = 0; i < 5; ++i)
        Media(request, 1, kLocal, b.mediaPort);
    // Five requests inside one gap produce a single forward.
    EXPECT_EQ(keyRequestsTo(7100), 1u);
    Now(1000 + MediaRelay::kKeyRequestGapMs - 1);
    Media(request, 1, kLocal, b.mediaPort);
    EXPECT_EQ(keyRequestsTo(7100), 0u);
    Now(1000 + MediaRelay::kKeyRequestGapMs);
    Media(request, 1, kLocal, b.mediaPort);
    EXPECT_EQ(keyRequestsTo(7100), 1u);

    // A listener who newly wants video asks on its own; one who does not take video, the speaker
    // itself, a member of another room and a stranger cannot ask at all.
    Now(5000);
    // Adding video to c's wants sends a key request on c's behalf, without c asking for one.
    Subscribe(c, 1, media::kWantAudio | media::kWantVideo);
    EXPECT_EQ(keyRequestsTo(7100), 1u);
    Now(7000);
    const std::uint64_t droppedBefore = room.Relay().Counters().Dropped();
    Subscribe(c, 1, media::kWantAudio);
    media.Take();
    for (const Member* m : {&c, &a, &d})
        Media(Record(media::Kind::KeyRequest, 0, m->userId, m->key, 2), 1, kLocal, m->mediaPort);
    Media(Record(media::Kind::KeyRequest, 0, b.userId, b.key + 1, 2), 1, kLocal, b.mediaPort);
    Media(Record(media::Kind::KeyRequest, 0, b.userId, b.key, 2), 1, kOther, b.mediaPort);
    EXPECT_TRUE(media.Take().empty());
    // c no longer wants video, a is the speaker, d is in another room, and b used a wrong key and
    // then another address: five drops.
    EXPECT_EQ(room.Relay().Counters().Dropped() - droppedBefore, 5u);
    // Three requests were forwarded in all.
    EXPECT_EQ(room.Relay().Counters().keyRequests, 3u);
    // A new speaker's video port is not known until its own video comes.
    Mic(a, RoomCode::MicDown);
    Mic(c, RoomCode::MicUp);
    Now(9000);
    Media(request, 1, kLocal, b.mediaPort);
    // c has sent no video yet, so its video port is unknown and the request goes nowhere.
    EXPECT_EQ(keyRequestsTo(7100), 0u);
}

TEST_F(MediaRelayTest, VideoHasARateCapOfItsOwnAndAudioGoesOnBesideIt) {
    Subscribe(b, 1, media::kWantAudio | media::kWantVideo);
    media.Take();
    // One second of video at twice the cap: 20 frames of 3200 bytes in 1100-byte fragments.
    std::uint32_t sequence = 0, audioSequence = 0;
    std::size_t videoPassed = 0, audioPassed = 0;
    for (int frame = 0; frame < 20; ++frame) {
        Now(2000 + frame * 50);
        for (int fragment = 0; fragment < 3; ++fragment)
            Media(Video(a, ++sequence, 1100), 1, kLocal, 7100);
        videoPassed += media.Take().size();
        Media(Audio(a, ++audioSequence, 1, 100), 1, kLocal, 7000);
        audioPassed += media.Take().size();
    }
    const std::size_t budget =
        (MediaRelay::kVideoBurstBytes + MediaRelay::kVideoRateBytesPerSecond) / 1128 + 1;
    EXPECT_LE(videoPassed, budget);
    EXPECT_GE(videoPassed, budget - 3);
    // All 20 audio records pass, even while video is over its cap.
    EXPECT_EQ(audioPassed, 20u);
    // Every one of the 60 fragments that was not forwarded counts as over the rate.
    EXPECT_EQ(room.Relay().Counters().overRate, 60u - videoPassed);
}

} // namespace
} // namespace zjh::server
