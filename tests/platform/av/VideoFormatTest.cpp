// Video records byte for byte, how a frame is cut into fragments, and every fragment that does not
// fit the frame it claims to belong to.
#include "platform/av/MediaFormat.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace zjh::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the written record, or an empty vector when WriteVideoRecord refuses with 0. The buffer
// has 64 bytes to spare beyond kMaxDatagram, so a record written past the limit would show in its
// size.
Bytes Video(const VideoFragment& f, std::size_t size, std::uint8_t flags = 0) {
    Bytes out(kMaxDatagram + 64);
    const Bytes data(size, 0x3C);
    out.resize(WriteVideoRecord({Kind::Video, 1, flags, 9, 0, 1, 0}, f, data, out));
    return out;
}

// The expected bytes: kind 2, version 1, slot 0 and flags 1 for the key frame, then the
// little-endian header fields; after those 20 bytes come 8 bytes of fragment place: frame
// 0x01020304 as 04 03 02 01, index 1, count 2, and frameBytes 1200 as B0 04.
TEST(VideoFormatTest, AVideoRecordIsTheHeaderThenTheFragmentsPlaceThenItsBytes) {
    const Header h{Kind::Video, 0, kVideoKeyFrame, 0x0000BEEFu, 0x11223344u, 2, 90000};
    const VideoFragment f{0x01020304u, 1, 2, 1200};
    // Fragment 1 of 2 holds what the full first fragment leaves of 1200 bytes: 1200 - 1172 = 28.
    const Bytes tail(1200 - kMaxVideoFragment, 0xAB);
    std::array<std::uint8_t, kMaxDatagram> out{};
    const std::size_t size = WriteVideoRecord(h, f, tail, out);
    ASSERT_EQ(size, kHeaderSize + kVideoHeaderSize + tail.size());
    // 28 bytes: the 20-byte header plus the 8-byte fragment place.
    const Bytes head(out.begin(), out.begin() + 28);
    const Bytes expected{2, 1, 0,    1,    0xEF, 0xBE, 0, 0, 0x44, 0x33, 0x22, 0x11, 2,    0,
                         0, 0, 0x90, 0x5F, 0x01, 0x00, 4, 3, 2,    1,    1,    2,    0xB0, 0x04};
    EXPECT_EQ(head, expected);

    const auto r = Decode(std::span(out.data(), size));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.kind, Kind::Video);
    EXPECT_EQ(r->header.flags, kVideoKeyFrame);
    EXPECT_EQ(r->header.timestamp, 90000u);
    EXPECT_EQ(r->video.frame, 0x01020304u);
    EXPECT_EQ(r->video.index, 1);
    EXPECT_EQ(r->video.count, 2);
    EXPECT_EQ(r->video.frameBytes, 1200);
    EXPECT_EQ(Bytes(r->payload.begin(), r->payload.end()), tail);
}

TEST(VideoFormatTest, EveryFragmentButTheLastIsFullAndNoDatagramIsLongerThanTheLimit) {
    // With 1172 bytes per fragment, a full record is 20 + 8 + 1172 bytes, which the loop below
    // checks equals kMaxDatagram.
    EXPECT_EQ(kMaxVideoFragment, 1172u);
    EXPECT_EQ(VideoFragments(1), 1u);
    EXPECT_EQ(VideoFragments(kMaxVideoFragment), 1u);
    // The count rounds up, so 1173 bytes need 2 fragments.
    EXPECT_EQ(VideoFragments(kMaxVideoFragment + 1), 2u);
    EXPECT_EQ(VideoFragments(kMaxVideoFrameBytes), kMaxVideoFragments);
    const auto frameBytes = static_cast<std::uint16_t>(kMaxVideoFrameBytes);
    const auto count = static_cast<std::uint8_t>(kMaxVideoFragments);
    // Every fragment of the largest frame, the last one too, is written full and comes out at
    // exactly kMaxDatagram; so the largest frame is a whole number of fragments.
    for (std::uint8_t i = 0; i < count; ++i) {
        const Bytes r = Video({7, i, count, frameBytes}, kMaxVideoFragment);
        EXPECT_EQ(r.size(), kMaxDatagram) << int(i);
        EXPECT_TRUE(Decode(r)) << int(i);
    }
}

TEST(VideoFormatTest, AFragmentThatFitsNoFrameIsRefusedWrittenOrRead) {
    // One byte over kMaxVideoFrameBytes.
    const auto tooBig = static_cast<std::uint16_t>(kMaxVideoFrameBytes + 1);
    const struct {
        const char* what;
        VideoFragment f;
        std::size_t size;
    } cases[] = {
        {"an empty frame", {1, 0, 1, 0}, 1},
        {"a frame larger than any 176 x 144 frame", {1, 0, 33, tooBig}, kMaxVideoFragment},
        {"an index beyond the count", {1, 2, 2, 2000}, 2000 - kMaxVideoFragment},
        {"more fragments than the frame needs", {1, 0, 3, 2000}, kMaxVideoFragment},
        {"fewer fragments than the frame needs", {1, 0, 1, 2000}, 2000},
        {"a short fragment before the last", {1, 0, 2, 2000}, 1000},
        {"a last fragment longer than the rest", {1, 1, 2, 2000}, 900},
        {"a single fragment shorter than its frame", {1, 0, 1, 500}, 499},
        {"no fragment bytes at all", {1, 0, 1, 500}, 0},
    };
    // Twice kMaxDatagram, so a small buffer is never why a case is refused.
    std::array<std::uint8_t, 2 * kMaxDatagram> out{};
    for (const auto& c : cases) {
        const Bytes data(c.size, 1);
        EXPECT_EQ(WriteVideoRecord({Kind::Video, 1}, c.f, data, out), 0u) << c.what;
        // The same bytes put together by hand, as a hostile sender would.
        Bytes forged(kHeaderSize + kVideoHeaderSize + c.size, 1);
        WriteHeader({Kind::Video, 1}, forged);
        forged[20] = 1;
        forged[24] = c.f.index;
        forged[25] = c.f.count;
        forged[26] = static_cast<std::uint8_t>(c.f.frameBytes);
        forged[27] = static_cast<std::uint8_t>(c.f.frameBytes >> 8);
        EXPECT_FALSE(Decode(forged)) << c.what;
    }
    // Video goes through its own writer only, and other kinds never through it.
    const Bytes one(1, 0);
    // Video through WriteRecord, audio through WriteVideoRecord, and slot 3 are all refused with
    // 0.
    EXPECT_EQ(WriteRecord(Header{Kind::Video, 1}, one, out), 0u);
    EXPECT_EQ(WriteVideoRecord({Kind::Audio, 1}, {1, 0, 1, 1}, one, out), 0u);
    EXPECT_EQ(WriteVideoRecord({Kind::Video, 3}, {1, 0, 1, 1}, one, out), 0u);
    // A header with nothing after it, or only the fragment's place.
    Bytes bare(kHeaderSize + kVideoHeaderSize, 0);
    WriteHeader({Kind::Video, 1}, bare);
    EXPECT_FALSE(Decode(bare));
    EXPECT_FALSE(Decode(std::span(bare).first(kHeaderSize)));
}

TEST(VideoFormatTest, AKeyRequestIsTheHeaderAlone) {
    std::array<std::uint8_t, kMaxDatagram> out{};
    const Header h{Kind::KeyRequest, 2, 0, 12, 34, 5, 0};
    // A key request is kind 5 with no payload; a single byte after its header makes WriteRecord
    // refuse it.
    ASSERT_EQ(WriteRecord(h, {}, out), kHeaderSize);
    EXPECT_EQ(out[0], 5);
    const auto r = Decode(std::span(out.data(), kHeaderSize));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.kind, Kind::KeyRequest);
    EXPECT_EQ(r->header.userId, 12u);
    const Bytes one(1, 0);
    EXPECT_EQ(WriteRecord(h, one, out), 0u);
}

} // namespace
} // namespace zjh::media
