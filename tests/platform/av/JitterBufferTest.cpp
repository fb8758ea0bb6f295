// The jitter buffer on made-up arrival times: what it plays when, how it fills gaps, and how its
// delay follows the jitter.
#include "platform/av/JitterBuffer.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace zjh::voice {
namespace {

using Play = JitterBuffer::Play;
constexpr std::int64_t kMs = 1000;
const std::vector<std::uint8_t> kPacket{0x08, 0x01, 0x02};

// Feeds frames at given arrival times and plays whatever is due in between, as the receiver's
// thread does; records what was played.
struct Playout {
    JitterBuffer buffer;
    std::vector<JitterBuffer::Due> played;
    std::vector<std::int64_t> playedAt;

    void PlayUntil(std::int64_t us) {
        while (buffer.Playing() && buffer.NextDueUs() <= us) {
            playedAt.push_back(buffer.NextDueUs());
            played.push_back(buffer.Pop());
        }
    }
    JitterBuffer::Arrival Arrive(std::uint32_t sequence, std::int64_t us) {
        PlayUntil(us);
        return buffer.Insert(sequence, kPacket, us);
    }
    std::size_t Count(Play what) const {
        return static_cast<std::size_t>(
            std::count_if(played.begin(), played.end(), [&](const auto& d) { return d.what == what; }));
    }
};

TEST(JitterBufferTest, PlaysEachFrameInOrderFortyMillisecondsAfterItCame) {
    Playout r;
    for (std::uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(r.Arrive(1000 + i, i * 20 * kMs), JitterBuffer::Arrival::Taken);
    r.PlayUntil(49 * 20 * kMs + 40 * kMs);
    ASSERT_EQ(r.played.size(), 50u);
    for (std::uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(r.played[i].what, Play::Packet);
        EXPECT_EQ(r.played[i].sequence, 1000 + i);
        EXPECT_EQ(r.playedAt[i], (i * 20 + 40) * kMs);
    }
    EXPECT_EQ(r.buffer.TargetUs(), 40 * kMs);
    EXPECT_EQ(r.buffer.Stats().grown + r.buffer.Stats().shrunk, 0u);
}

TEST(JitterBufferTest, AMissingFrameComesFromTheNextOnesFecOrIsConcealed) {
    Playout r;
    // Frame 3 never comes but 4 does; 7 and 8 never come.
    for (std::uint32_t i : {0u, 1u, 2u, 4u, 5u, 6u, 9u, 10u})
        r.Arrive(i, i * 20 * kMs);
    r.PlayUntil(10 * 20 * kMs + 40 * kMs);
    ASSERT_EQ(r.played.size(), 11u);
    EXPECT_EQ(r.played[3].what, Play::Fec);
    EXPECT_EQ(r.played[3].sequence, 3u);
    EXPECT_EQ(r.played[3].payload.size(), kPacket.size());
    EXPECT_EQ(r.played[7].what, Play::Conceal);
    EXPECT_EQ(r.played[8].what, Play::Fec);
    EXPECT_EQ(r.played[9].what, Play::Packet);
}

TEST(JitterBufferTest, LateDuplicateAndFarJumpingFramesAreTold) {
    Playout r;
    r.Arrive(100, 0);
    EXPECT_EQ(r.Arrive(100, 1 * kMs), JitterBuffer::Arrival::Duplicate);
    r.Arrive(101, 20 * kMs);
    r.PlayUntil(70 * kMs); // 100 and 101 played
    EXPECT_EQ(r.buffer.Insert(100, kPacket, 70 * kMs), JitterBuffer::Arrival::Late);
    EXPECT_EQ(r.buffer.Stats().late, 1u);
    // A sender that started again from 0, and one that jumped far ahead: both start anew.
    EXPECT_EQ(r.buffer.Insert(0, kPacket, 80 * kMs), JitterBuffer::Arrival::Restarted);
    EXPECT_EQ(r.buffer.NextDueUs(), 120 * kMs);
    EXPECT_EQ(r.buffer.Insert(5000, kPacket, 90 * kMs), JitterBuffer::Arrival::Restarted);
    EXPECT_EQ(r.buffer.Stats().restarts, 2u);
    // Nothing that is not an Opus packet's size is kept.
    EXPECT_EQ(r.buffer.Insert(5001, {}, 95 * kMs), JitterBuffer::Arrival::Duplicate);
}

TEST(JitterBufferTest, AfterTwoHundredMillisecondsWithoutAFramePlaybackWaitsForTheNext) {
    Playout r;
    r.Arrive(0, 0);
    r.PlayUntil(1000 * kMs);
    EXPECT_FALSE(r.buffer.Playing());
    EXPECT_EQ(r.played.size(), 11u); // the frame, then ten concealed
    EXPECT_EQ(r.Count(Play::Conceal), 10u);
    EXPECT_EQ(r.buffer.Insert(50, kPacket, 1000 * kMs), JitterBuffer::Arrival::Taken);
    EXPECT_EQ(r.buffer.NextDueUs(), 1040 * kMs);
}

TEST(JitterBufferTest, GrowsUnderJitterAndShrinksBackWhenItStops) {
    Playout r;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitterMs(0, 90);
    std::uint32_t seq = 0;
    std::int64_t t = 0;
    // Three seconds of frames delayed by up to 90 ms.
    for (; seq < 150; ++seq, t += 20 * kMs)
        r.Arrive(seq, t + jitterMs(random) * kMs);
    EXPECT_GE(r.buffer.TargetUs(), 80 * kMs);
    EXPECT_LE(r.buffer.TargetUs(), 100 * kMs);
    EXPECT_GT(r.buffer.Stats().grown, 0u);
    // Once it has grown, late frames are rare.
    const auto lateBefore = r.buffer.Stats().late;
    for (; seq < 300; ++seq, t += 20 * kMs)
        r.Arrive(seq, t + jitterMs(random) * kMs);
    EXPECT_LE(r.buffer.Stats().late - lateBefore, 8u);
    // Five seconds of a steady network: back to the start delay.
    for (; seq < 550; ++seq, t += 20 * kMs)
        r.Arrive(seq, t);
    EXPECT_EQ(r.buffer.TargetUs(), 40 * kMs);
    EXPECT_GE(r.buffer.DelayUs(), 40 * kMs);
    EXPECT_LE(r.buffer.DelayUs(), 60 * kMs);
    EXPECT_GT(r.buffer.Stats().shrunk, 0u);
}

TEST(JitterBufferTest, FollowsASpeakerWhoseClockRunsFastOrSlow) {
    for (const double rate : {1.002, 0.998}) {
        Playout r;
        // Ten minutes of frames sent by a clock 0.2 % off: 1.2 s of drift.
        for (std::uint32_t seq = 0; seq < 30000; ++seq)
            r.Arrive(seq, static_cast<std::int64_t>(seq * 20 * kMs * rate));
        EXPECT_GE(r.buffer.DelayUs(), 40 * kMs) << rate;
        EXPECT_LE(r.buffer.DelayUs(), 60 * kMs) << rate;
        EXPECT_EQ(r.buffer.Stats().late, 0u) << rate;
        EXPECT_EQ(r.buffer.Stats().concealed, 0u) << rate;
    }
}

} // namespace
} // namespace zjh::voice
