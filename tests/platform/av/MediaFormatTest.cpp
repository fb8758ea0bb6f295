// The media port's records byte for byte, what decoding refuses, and the replay window.
#include "platform/av/MediaFormat.h"
#include "platform/av/SequenceWindow.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace zjh::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The expected bytes show a 20-byte header: kind 1 for audio, version 1, slot, flags, then userId,
// key, sequence and timestamp, each as four little-endian bytes, with the Opus packet directly
// after; for example, key 0xA1B2C3D4 becomes D4 C3 B2 A1.
TEST(MediaFormatTest, AnAudioRecordIsItsHeaderThenTheOpusPacket) {
    const Header h{Kind::Audio, 2, 0, 0x04030201u, 0xA1B2C3D4u, 0x00000107u, 0x0003C000u};
    const std::array<std::uint8_t, 3> opus{0xFC, 0x00, 0x7F};
    std::array<std::uint8_t, kMaxDatagram> out{};
    const std::size_t size = WriteRecord(h, opus, out);
    const Bytes expected{1,    1,    2,    0,    0x01, 0x02, 0x03, 0x04, 0xD4, 0xC3, 0xB2, 0xA1,
                         0x07, 0x01, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x00, 0xFC, 0x00, 0x7F};
    ASSERT_EQ(size, expected.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(size)), expected);

    // Decoding the written bytes must give back every header field and the payload unchanged.
    const auto r = Decode(expected);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.kind, Kind::Audio);
    EXPECT_EQ(r->header.slot, 2);
    EXPECT_EQ(r->header.userId, 0x04030201u);
    EXPECT_EQ(r->header.key, 0xA1B2C3D4u);
    EXPECT_EQ(r->header.sequence, 0x107u);
    EXPECT_EQ(r->header.timestamp, 0x3C000u);
    EXPECT_EQ(Bytes(r->payload.begin(), r->payload.end()), Bytes(opus.begin(), opus.end()));
}

TEST(MediaFormatTest, SubscribeAndSlotStateAreTheHeaderAlone) {
    std::array<std::uint8_t, kMaxDatagram> out{};
    const Header sub{Kind::Subscribe, 1, kWantAudio, 7, 9, 3, 0};
    ASSERT_EQ(WriteRecord(sub, {}, out), kHeaderSize);
    // Byte 0 is the kind, 3 for Subscribe, and byte 3 holds the flags.
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[3], kWantAudio);
    const auto r = Decode(std::span(out.data(), kHeaderSize));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.kind, Kind::Subscribe);
    EXPECT_EQ(r->header.flags, kWantAudio);
    EXPECT_TRUE(r->payload.empty());
    // Neither kind carries anything after its header, and audio always carries something.
    const std::array<std::uint8_t, 1> one{0};
    // WriteRecord refuses by returning 0: a payload on Subscribe or SlotState, audio with no
    // payload, slot 3, and Video, which has its own writer; kAnySlot is accepted for audio.
    EXPECT_EQ(WriteRecord(sub, one, out), 0u);
    EXPECT_EQ(WriteRecord(Header{Kind::SlotState, 1}, one, out), 0u);
    EXPECT_EQ(WriteRecord(Header{Kind::Audio, 1}, {}, out), 0u);
    EXPECT_EQ(WriteRecord(Header{Kind::Audio, 3}, one, out), 0u);
    EXPECT_EQ(WriteRecord(Header{Kind::Audio, kAnySlot}, one, out), kHeaderSize + 1);
    EXPECT_EQ(WriteRecord(Header{Kind::Video, 1}, one, out), 0u);
    // A buffer of exactly a header leaves no room for the payload byte, so the write is refused
    // rather than cut short.
    std::array<std::uint8_t, kHeaderSize> tight{};
    EXPECT_EQ(WriteRecord(Header{Kind::Audio, 1}, one, tight), 0u);
}

TEST(MediaFormatTest, DecodingRefusesEveryMalformedDatagram) {
    // A valid base record: kind 1, version 1, slot 1 and ten zero payload bytes; each case below
    // changes one thing in it.
    Bytes audio(kHeaderSize + 10, 0);
    audio[0] = 1;
    audio[1] = 1;
    audio[2] = 1;
    ASSERT_TRUE(Decode(audio));
    const auto with = [&](std::size_t at, std::uint8_t v) {
        Bytes b = audio;
        b[at] = v;
        return b;
    };
    // Kind 3 over the audio bytes makes a Subscribe record with ten trailing bytes.
    Bytes subscribeWithTail = with(0, 3);
    Bytes longAudio = audio;
    // One byte beyond kMaxAudioPayload.
    longAudio.resize(kHeaderSize + kMaxAudioPayload + 1);
    Bytes huge(kMaxDatagram + 1, 0);
    huge[0] = huge[1] = huge[2] = 1;
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than a header", Bytes(audio.begin(), audio.begin() + kHeaderSize - 1)},
        {"audio without a payload", Bytes(audio.begin(), audio.begin() + kHeaderSize)},
        {"audio payload over the limit", longAudio},
        {"longer than any record", huge},
        {"kind 0", with(0, 0)},
        {"video with a fragment that fits no frame", with(0, 2)},
        {"a key request with a payload", with(0, 5)},
        {"kind 6", with(0, 6)},
        {"kind 255", with(0, 255)},
        {"version 0", with(1, 0)},
        {"version 2", with(1, 2)},
        {"slot 3", with(2, 3)},
        {"subscribe with a payload", subscribeWithTail},
        {"slot state with a payload", with(0, 4)},
    };
    // Every case must fail; the message names any case that decoded.
    for (const auto& c : cases)
        EXPECT_FALSE(Decode(c.bytes)) << c.what;
}

TEST(MediaFormatTest, SequenceOrderSurvivesTheWrap) {
    // The order holds across the 32-bit wrap, so 0 comes after 0xFFFFFFFF; no number comes after
    // itself.
    EXPECT_TRUE(SequenceAfter(1, 0));
    EXPECT_TRUE(SequenceAfter(0, 0xFFFFFFFFu));
    EXPECT_FALSE(SequenceAfter(0xFFFFFFFFu, 0));
    EXPECT_FALSE(SequenceAfter(5, 5));
}

TEST(SequenceWindowTest, RefusesRepeatsAndTheTooOldButTakesLateNewcomers) {
    SequenceWindow w;
    EXPECT_TRUE(w.Accept(100));
    EXPECT_FALSE(w.Accept(100)); // replay
    EXPECT_TRUE(w.Accept(102));
    EXPECT_TRUE(w.Accept(101)); // out of order, not seen before
    EXPECT_FALSE(w.Accept(101));
    // The window spans 64: with 165 newest, 102 (63 behind) is still remembered and refused as
    // seen, 101 (64 behind) is refused as too old, and 103, never seen, is taken.
    EXPECT_TRUE(w.Accept(102 + 63));
    EXPECT_FALSE(w.Accept(102)); // seen, still in the window
    EXPECT_FALSE(w.Accept(101)); // beyond the window now
    EXPECT_TRUE(w.Accept(103));  // never seen and just inside
    // A jump far ahead forgets everything older, so 936, exactly 64 behind, is refused as too old,
    // while 999 is taken.
    EXPECT_TRUE(w.Accept(1000)); // a jump clears the window
    EXPECT_FALSE(w.Accept(1000 - 64));
    EXPECT_TRUE(w.Accept(999));
    // After Reset, any number is taken again.
    w.Reset();
    EXPECT_TRUE(w.Accept(5));
}

TEST(SequenceWindowTest, WorksAcrossTheWrap) {
    SequenceWindow w;
    // 1 is three ahead of 0xFFFFFFFE across the wrap, so 0xFFFFFFFF and 0, two and one behind, are
    // unseen newcomers; after that, 0xFFFFFFFE and 0 are repeats.
    EXPECT_TRUE(w.Accept(0xFFFFFFFEu));
    EXPECT_TRUE(w.Accept(1));
    EXPECT_TRUE(w.Accept(0xFFFFFFFFu));
    EXPECT_TRUE(w.Accept(0));
    EXPECT_FALSE(w.Accept(0xFFFFFFFEu));
    EXPECT_FALSE(w.Accept(0));
}

} // namespace
} // namespace zjh::media
